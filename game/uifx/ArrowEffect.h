#pragma once
#include "game/uifx/TweenEffect.h"

namespace game::uifx {

// Squeezes an arrow to 98 % of its width and back.
class ArrowEffect : public TweenEffect {
public:
    void Start() override;
};

}  // namespace game::uifx
