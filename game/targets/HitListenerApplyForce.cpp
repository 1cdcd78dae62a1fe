/*
 * Queues an impulse for each rigid body hit and applies the queue in LateUpdate. The kinematic
 * test waits until then too, since it is the state at that moment that counts.
 */
#include "game/targets/HitListenerApplyForce.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

void HitListenerApplyForce::Awake() {
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &HitListenerApplyForce::OnAnyHit);
}

void HitListenerApplyForce::OnAnyHit(const BulletPointPtr& hit) {
    const BulletPoint& point = *hit;
    if (!point.m_hitTransform) return;
    auto* body = point.m_hitTransform->gameObject().GetComponent<engine::Rigidbody>();
    if (!body) return;
    // The fourth root flattens large differences in energy: 10000 gives 10, which the default
    // multiplier doubles to 20.
    const float push = std::sqrt(std::sqrt(point.m_kineticEnergy));
    m_rigidbodies.emplace_back(body, point.m_direction * push * m_addForceMultiplier);
}

void HitListenerApplyForce::LateUpdate() {
    for (const auto& [body, force] : m_rigidbodies)
        if (body && !body->isKinematic()) body->AddForce(force, engine::ForceMode::Impulse);
    // Pushes skipped for a kinematic or lost body are dropped as well, not kept for a later frame.
    m_rigidbodies.clear();
}

LONGSHOT_REGISTER_TYPE(HitListenerApplyForce) {
    type.Base<engine::Component>();
    type.Field("m_addForceMultiplier", &HitListenerApplyForce::m_addForceMultiplier);
}

}  // namespace game
