/*
 * Reads and writes the player's choices in PlayerPrefs, checking values on the way in and again on
 * the way out. Setters store first and raise ESettingsChanged afterwards, so a listener that reads
 * back gets the new value.
 */
#include "game/player/PlayerSettings.h"

#include <cmath>

#include "engine/store/PlayerPrefs.h"

namespace game {

using engine::PlayerPrefs;

float PlayerSettings::LookSensitivity() {
    const float saved = PlayerPrefs::GetFloat(kLookSensitivityKey, 1.0f);
    // Checked before the clamp, since NaN fails every comparison and could pass through it.
    if (!std::isfinite(saved)) return 1.0f;
    return engine::math::Clamp(saved, kMinLookSensitivity, kMaxLookSensitivity);
}

void PlayerSettings::SetLookSensitivity(float factor) {
    if (!std::isfinite(factor)) return;
    PlayerPrefs::SetFloat(kLookSensitivityKey,
                          engine::math::Clamp(factor, kMinLookSensitivity, kMaxLookSensitivity));
    ESettingsChanged();
}

bool PlayerSettings::LeftHanded() {
    return PlayerPrefs::GetInt(kLeftHandedKey, 0) == 1;
}

void PlayerSettings::SetLeftHanded(bool leftHanded) {
    PlayerPrefs::SetInt(kLeftHandedKey, leftHanded ? 1 : 0);
    ESettingsChanged();
}

const std::vector<PlayerSettings::ReticleColor>& PlayerSettings::ReticleColors() {
    // The saved choice is a position in this list, so reordering the entries would change the
    // colour players have already picked.
    static const std::vector<ReticleColor> colors = {
        {"Black", {0.0f, 0.0f, 0.0f, 1.0f}},    {"White", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"Yellow", {1.0f, 0.86f, 0.0f, 1.0f}},  {"Cyan", {0.0f, 0.9f, 1.0f, 1.0f}},
        {"Magenta", {1.0f, 0.1f, 0.85f, 1.0f}},
    };
    return colors;
}

int PlayerSettings::ReticleColorIndex() {
    const int saved = PlayerPrefs::GetInt(kReticleColorKey, 0);
    return saved >= 0 && saved < static_cast<int>(ReticleColors().size()) ? saved : 0;
}

void PlayerSettings::SetReticleColorIndex(int index) {
    // An index out of range is ignored: nothing is stored and no event is raised.
    if (index < 0 || index >= static_cast<int>(ReticleColors().size())) return;
    PlayerPrefs::SetInt(kReticleColorKey, index);
    ESettingsChanged();
}

engine::Color PlayerSettings::ReticleColorValue() {
    // Needs no bounds check, because ReticleColorIndex() falls back to 0.
    return ReticleColors()[static_cast<size_t>(ReticleColorIndex())].color;
}

}  // namespace game
