/*
 * Connects the settings widgets to their saved values. Opening the panel reads the shown settings
 * afresh through Refresh; after that each handler changes one setting, stores it and redraws just
 * what shows it. Consent is kept directly in PlayerPrefs, while handedness, sensitivity and
 * reticle colour go through PlayerSettings, so the panel holds no copy of its own.
 */
#include "game/menus/SettingsPanel.h"

#include <cstdio>

#include "engine/core/TypeRegistry.h"
#include "engine/store/PlayerPrefs.h"
#include "game/menus/MenuParts.h"
#include "game/player/PlayerSettings.h"
#include "game/state/_SavedPrefs.h"

namespace game {

namespace {

constexpr int kConsentGiven = 1;
constexpr int kConsentWithdrawn = 0;

}  // namespace

// Only a stored 1 counts as consent; any other value reads as refused.
bool SettingsPanel::PersonalisedAds() {
    return engine::PlayerPrefs::GetInt(kConsentSetKey) == kConsentGiven;
}

void SettingsPanel::OnEnable() {
    Refresh();
}

void SettingsPanel::Refresh() {
    menus::ShowMarker(consentB, PersonalisedAds());
    menus::ShowMarker(leftHandedB, PlayerSettings::LeftHanded());
    const float factor = PlayerSettings::LookSensitivity();
    if (lookSensitivity) {
        // The range goes in before the value, so the slider does not limit the value to an older
        // range. Setting it without notifying keeps a mere redraw from coming back as a player's
        // change.
        lookSensitivity->minValue = PlayerSettings::kMinLookSensitivity;
        lookSensitivity->maxValue = PlayerSettings::kMaxLookSensitivity;
        lookSensitivity->SetValueWithoutNotify(factor);
    }
    ShowSensitivity(factor);
    ShowReticle();
}

// Takes effect from the next ad request, which reads the key afresh.
void SettingsPanel::HandlePersonalisedAds() {
    menus::PlaySound(click);
    const bool on = !PersonalisedAds();
    engine::PlayerPrefs::SetInt(kConsentSetKey, on ? kConsentGiven : kConsentWithdrawn);
    menus::ShowMarker(consentB, on);
}

void SettingsPanel::HandleLeftHanded() {
    menus::PlaySound(click);
    const bool left = !PlayerSettings::LeftHanded();
    PlayerSettings::SetLeftHanded(left);
    menus::ShowMarker(leftHandedB, left);
}

void SettingsPanel::BtnReticleColor() {
    menus::PlaySound(click);
    const int count = static_cast<int>(PlayerSettings::ReticleColors().size());
    // Steps to the next colour and wraps: with 4 colours, index 3 gives (3 + 1) % 4 = 0. The
    // colour list must not be empty, or the remainder divides by zero.
    PlayerSettings::SetReticleColorIndex((PlayerSettings::ReticleColorIndex() + 1) % count);
    ShowReticle();
}

void SettingsPanel::SetLookSensitivity(float factor) {
    PlayerSettings::SetLookSensitivity(factor);
    // Reads the value back, so the text shows the factor the settings now hold, not the one passed
    // in.
    ShowSensitivity(PlayerSettings::LookSensitivity());
}

void SettingsPanel::ShowSensitivity(float factor) {
    if (!sensitivityText) return;
    char text[16];
    // A factor of 1.5 is shown as "1.50x".
    std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(factor));
    sensitivityText->text = text;
}

void SettingsPanel::ShowReticle() {
    const auto& colors = PlayerSettings::ReticleColors();
    // at() throws if the saved index lies outside the colour list.
    const auto& chosen = colors.at(static_cast<size_t>(PlayerSettings::ReticleColorIndex()));
    if (reticleSwatch) reticleSwatch->color = chosen.color;
    if (reticleName) reticleName->text = chosen.name;
}

LONGSHOT_REGISTER_TYPE(SettingsPanel) {
    type.Base<engine::Component>();
    type.Field("consentB", &SettingsPanel::consentB);
    type.Field("leftHandedB", &SettingsPanel::leftHandedB);
    type.Field("lookSensitivity", &SettingsPanel::lookSensitivity);
    type.Field("sensitivityText", &SettingsPanel::sensitivityText);
    type.Field("reticleSwatch", &SettingsPanel::reticleSwatch);
    type.Field("reticleName", &SettingsPanel::reticleName);
    type.Field("click", &SettingsPanel::click);
    type.Operation("HandlePersonalisedAds", &SettingsPanel::HandlePersonalisedAds);
    type.Operation("HandleLeftHanded", &SettingsPanel::HandleLeftHanded);
    type.Operation("BtnReticleColor", &SettingsPanel::BtnReticleColor);
    type.Operation("SetLookSensitivity", &SettingsPanel::SetLookSensitivity);
}

}  // namespace game
