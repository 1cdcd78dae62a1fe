#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks a metal surface, so an impact effect of its kind is placed on it.
class HitTagMetal : public engine::Component {
public:
    bool TakesFrameSteps() const override { return false; }
};

}  // namespace game
