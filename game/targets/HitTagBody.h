#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks a body surface, so an impact effect of its kind is placed on it.
class HitTagBody : public engine::Component {
public:
    bool TakesFrameSteps() const override { return false; }
};

}  // namespace game
