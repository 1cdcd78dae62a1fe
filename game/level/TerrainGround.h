#pragma once
#include "engine/core/Component.h"

namespace game {

// Gives the generated terrain under its object a collider of exactly the surface drawn, so the
// player and the animals stand on the ground and bullets strike it.
class TerrainGround : public engine::Component {
public:
    void Awake() override;
    bool TakesFrameSteps() const override { return false; }
};

}  // namespace game
