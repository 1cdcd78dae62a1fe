#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game::uifx {

// Blinks its object's text: hidden and shown in turn, each for a random 0 to 1 s of game time.
class BlinkEffect : public engine::Component {
public:
    float time = 0;  // the random wait last drawn

    void Start() override;

private:
    engine::Routine Blink();
    void SetAlpha(float alpha);
};

}  // namespace game::uifx
