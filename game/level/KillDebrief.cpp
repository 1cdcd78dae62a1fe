/*
 * Watches the target counter's text and, when its kill count rises, shows a card about the last
 * animal hit held by the shot record. Update detects the rise, Show fills the card and starts
 * HideLater, and BtnDebriefSkip closes it early. The record exists only while the component is
 * enabled.
 */
#include "game/level/KillDebrief.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/TypeRegistry.h"
#include "game/level/Game_Controller.h"

namespace game {

void KillDebrief::OnEnable() {
    shots_.emplace();
    kills_ = 0;
}

void KillDebrief::OnDisable() {
    shots_.reset();
}

int KillDebrief::KillsShown(const std::string& counter) {
    int kills = -1;
    const auto [end, ec] = std::from_chars(counter.data(), counter.data() + counter.size(), kills);
    // "3 / 5" stops after the 3 and finds " / ", giving 3; "3/5" or plain words give -1.
    if (ec != std::errc() || counter.compare(end - counter.data(), 3, " / ") != 0) return -1;
    return kills;
}

std::string KillDebrief::TitleOf(const AnimalHit& hit) {
    return hit.part.empty() ? "Kill" : "Kill: " + hit.part;
}

std::string KillDebrief::DetailsOf(const AnimalHit& hit) {
    // Short of the zero the bullet is still above the line of sight: that is a rise, not a
    // negative drop. Both lines give a size and say the way in words.
    const long height = std::lround(std::fabs(hit.dropCm));
    // The sign counts only if the rounded size is not 0: -2.6 reads "Rise 3 cm", -0.4 reads "Drop
    // 0 cm".
    const char* vertical = height != 0 && hit.dropCm < 0 ? "Rise" : "Drop";
    const long drift = std::lround(std::fabs(hit.driftCm));
    const char* side = drift == 0 ? "" : hit.driftCm > 0 ? " right" : " left";
    char text[256];
    std::snprintf(text, sizeof text,
                  "Distance %.0f m   Time of flight %.2f s\n"
                  "%s %ld cm   Wind drift %ld cm%s\n"
                  "Energy at impact %.0f J",
                  hit.distance, hit.timeOfFlight, vertical, height, drift, side, hit.energy);
    return text;
}

void KillDebrief::Update() {
    const auto& controller = Game_Controller::Static;
    if (!controller || !controller->targetCount) return;
    const int kills = KillsShown(controller->targetCount->text);
    if (kills < 0) return;
    if (kills > kills_ && shots_ && shots_->lastAnimalHit()) Show(*shots_->lastAnimalHit());
    // Stored after a fall too, so a counter restarted from 3 to 0 reports the next kill.
    kills_ = kills;
}

void KillDebrief::Show(const AnimalHit& hit) {
    if (!card) return;
    if (title) title->text = TitleOf(hit);
    if (details) details->text = DetailsOf(hit);
    card->SetActive(true);
    // Without this the earlier card's timer would close the new one too soon.
    if (hiding_) StopRoutine(hiding_);
    hiding_ = StartRoutine(HideLater());
}

engine::Routine KillDebrief::HideLater() {
    co_await engine::WaitRealtime{showSeconds};
    // The routine is ending, so its handle is dropped before a later call could try to stop it.
    hiding_ = {};
    if (card) card->SetActive(false);
}

void KillDebrief::BtnDebriefSkip() {
    if (hiding_) StopRoutine(hiding_);
    hiding_ = {};
    if (card) card->SetActive(false);
}

LONGSHOT_REGISTER_TYPE(KillDebrief) {
    type.Base<engine::Component>();
    type.Field("card", &KillDebrief::card);
    type.Field("title", &KillDebrief::title);
    type.Field("details", &KillDebrief::details);
    type.Field("showSeconds", &KillDebrief::showSeconds);
    type.Operation("BtnDebriefSkip", &KillDebrief::BtnDebriefSkip);
}

}  // namespace game
