#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks a wood surface, so an impact effect of its kind is placed on it.
class HitTagWood : public engine::Component {
public:
    bool TakesFrameSteps() const override { return false; }
};

}  // namespace game
