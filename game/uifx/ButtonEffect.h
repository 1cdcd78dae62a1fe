#pragma once
#include "game/uifx/TweenEffect.h"

namespace game::uifx {

// Rocks a button between +5 and -5 degrees about z.
class ButtonEffect : public TweenEffect {
public:
    void Start() override;
};

}  // namespace game::uifx
