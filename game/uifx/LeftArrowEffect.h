#pragma once
#include "game/uifx/TweenEffect.h"

namespace game::uifx {

// Nudges an arrow 0.2 units to the right and back, at z 0.
class LeftArrowEffect : public TweenEffect {
public:
    void Start() override;
};

}  // namespace game::uifx
