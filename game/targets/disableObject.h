#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// Hides its own object `time` seconds of real time after it starts; a dead animal enables it
// to disappear.
class disableObject : public engine::Component {
public:
    float time = 5.0f;

    void Start() override;

private:
    engine::Routine HideLater();
};

}  // namespace game
