#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

// Spins the bullet-time bullet model about its flight axis at the replay's speed.
class BulletRotator : public engine::Component {
public:
    void Update() override;

    engine::Ref<engine::Transform> m_visuals;
    float m_rotateSpeed = 500.0f;  // degrees per second
};

}  // namespace game
