#pragma once
// The rig's own settings, each in a saved key of its own: look speed, the side the fire
// controls sit on, and the reticle colour (a set chosen to read for colour-blind players).
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace game {

class PlayerSettings {
public:
    static constexpr const char* kLookSensitivityKey = "LookSensitivity";
    static constexpr const char* kLeftHandedKey = "LeftHanded";
    static constexpr const char* kReticleColorKey = "ReticleColor";

    // Raised after any of the settings below is set.
    static inline engine::Event<> ESettingsChanged;

    static constexpr float kMinLookSensitivity = 0.25f;
    static constexpr float kMaxLookSensitivity = 3.0f;

    // A factor on the look speed, 1 when never saved; kept within the bounds above.
    static float LookSensitivity();
    static void SetLookSensitivity(float factor);

    // Fire, aim and reload on the left and the movement stick on the right.
    static bool LeftHanded();
    static void SetLeftHanded(bool leftHanded);

    struct ReticleColor {
        std::string name;
        engine::Color color;
    };
    // Black, white, yellow, cyan and magenta: each stands out from foliage, sky and snow
    // whatever the kind of colour blindness.
    static const std::vector<ReticleColor>& ReticleColors();
    // Index into ReticleColors(), 0 when never saved or out of range.
    static int ReticleColorIndex();
    static void SetReticleColorIndex(int index);
    static engine::Color ReticleColorValue();
};

}  // namespace game
