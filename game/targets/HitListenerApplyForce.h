#pragma once
#include <utility>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// Pushes a hit rigid body along the bullet's direction, in the late step so that a body made
// dynamic by another listener in the same frame still gets its push.
class HitListenerApplyForce : public engine::Component {
public:
    float m_addForceMultiplier = 2.0f;
    std::vector<std::pair<engine::Ref<engine::Rigidbody>, engine::Vector3>> m_rigidbodies;

    void Awake() override;
    void LateUpdate() override;

    void OnAnyHit(const BulletPointPtr& point);

private:
};

}  // namespace game
