#pragma once
#include "game/uifx/TweenEffect.h"

namespace game::uifx {

// Spins about y at 1350 degrees a second, tilted 5 degrees about z.
class Rotation : public TweenEffect {
public:
    void Start() override;
};

}  // namespace game::uifx
