#pragma once
#include "engine/core/Component.h"

namespace game {

// Sizes an icon object to the main camera's orthographic size and puts it at the screen's
// left edge, each time it is enabled.
class ScaleIcons : public engine::Component {
public:
    static constexpr float kScalePerOrthoUnit = 180.0f;

    void OnEnable() override;
};

}  // namespace game
