#pragma once
#include "game/uifx/TweenEffect.h"

namespace game::uifx {

// Pulses a button to 110 % with an elastic overshoot.
class ScaleBtnEffect : public TweenEffect {
public:
    void Start() override;
};

}  // namespace game::uifx
