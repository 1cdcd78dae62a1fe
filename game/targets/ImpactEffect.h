#pragma once
#include "engine/core/Component.h"

namespace game {

// A pooled impact effect: its particles start again each time the pool hands it out, since a
// particle system plays on its own only at its first creation.
class ImpactEffect : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace game
