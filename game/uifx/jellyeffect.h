#pragma once
#include "game/uifx/TweenEffect.h"

namespace game::uifx {

// A jelly wobble: squeezed in width first, then, once that has run, in height.
class jellyeffect : public TweenEffect {
public:
    void Start() override;
    void scaleeffect();

protected:
    void OnFirstRunDone() override;

private:
    bool second_ = false;
};

}  // namespace game::uifx
