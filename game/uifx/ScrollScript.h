#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game::uifx {

// Moves its object in its own axes at speed × direction units a second, per axis.
class ScrollScript : public engine::Component {
public:
    engine::Vector2 speed{3, 0};
    engine::Vector2 direction{-1, 0};

    void Update() override;
};

}  // namespace game::uifx
