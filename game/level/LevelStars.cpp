/*
 * Awards stars once the level is won. While enabled, the component holds a ShotRecord that counts
 * misses; Update waits for the win flag, then Award combines the timer and the misses into a
 * count, saves it if it beats the kept best, and updates the images and the text.
 */
#include "game/level/LevelStars.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/store/PlayerPrefs.h"
#include "game/state/GameManager.h"
#include "game/state/LevelNumber.h"

namespace game {

namespace {
const engine::Color kLit{0.95f, 0.76f, 0.31f, 1};
const engine::Color kDim{1, 1, 1, 0.18f};
}  // namespace

// Built in place inside the optional, because ShotRecord's event handler captures its own address.
// Enabling again starts a fresh count of misses.
void LevelStars::OnEnable() {
    shots_.emplace();
}

void LevelStars::OnDisable() {
    shots_.reset();
}

int LevelStars::Earned(float timeLeft, float timeGiven, int missedShots) {
    // With 120 s given, 60 s left and one miss this is 1 + 1 + 0 = 2; exactly half the time still
    // earns the star.
    return 1 + (timeLeft >= timeGiven / 2 ? 1 : 0) + (missedShots == 0 ? 1 : 0);
}

std::string LevelStars::KeyOf(int level) {
    return "Stars" + std::to_string(level);
}

int LevelStars::KeepBest(int level, int stars) {
    const int kept = engine::PlayerPrefs::GetInt(KeyOf(level));
    if (stars > kept) engine::PlayerPrefs::SetInt(KeyOf(level), stars);
    return std::max(kept, stars);
}

void LevelStars::Update() {
    if (!awarded_ && GameManager::Instance().win) Award();
}

void LevelStars::Award() {
    // Latched first, since the win flag stays set and Update would otherwise award again on the
    // next frame.
    awarded_ = true;
    const int level = PlayableCurrentLevel("LevelStars");
    float given = 0;
    float left = 0;
    if (timer) {
        if (level <= static_cast<int>(timer->timeGiven.size())) given = timer->timeGiven[level - 1];
        left = timer->timeRemaining;
    }
    const int missed = shots_ ? shots_->missedShots() : 0;
    const int stars = Earned(left, given, missed);
    const int best = KeepBest(level, stars);
    for (size_t i = 0; i < starImages.size(); ++i)
        if (starImages[i]) starImages[i]->color = static_cast<int>(i) < stars ? kLit : kDim;
    if (!starsText) return;
    // Repeats the half-time test of Earned, so the two must change together.
    std::string text =
        left >= given / 2 ? "Fast: more than half the time left. " : "Under half the time left. ";
    text += missed == 0 ? "No missed shot."
                        : std::to_string(missed) + " missed shot" + (missed == 1 ? "." : "s.");
    // A best above this win's count is at least 2, so the plural fits.
    if (best > stars) text += " Best: " + std::to_string(best) + " stars.";
    starsText->text = text;
}

LONGSHOT_REGISTER_TYPE(LevelStars) {
    type.Base<engine::Component>();
    type.Field("timer", &LevelStars::timer);
    type.Field("starImages", &LevelStars::starImages);
    type.Field("starsText", &LevelStars::starsText);
}

}  // namespace game
