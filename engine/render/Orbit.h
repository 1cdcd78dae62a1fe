#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::render {

// Moves its object around a horizontal circle in game time, facing along the path: something
// for a trail to follow in showcase and test scenes.
class Orbit : public Component {
public:
    Vector3 center{0, 1, 0};
    float radius = 3;
    float degreesPerSecond = 90;
    float bobHeight = 0;  // up and down twice a lap

    void Update() override;

private:
    float angle_ = 0;
};

}  // namespace engine::render
