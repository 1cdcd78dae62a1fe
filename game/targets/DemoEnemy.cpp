/*
 * Lets a target collapse when shot and puts it back up after a delay. Awake saves the standing
 * pose, a hit hands the body from the animator to physics, and RestorePose reverses each of those
 * steps. m_isDead marks the time in between, during which further hits are ignored.
 */
#include "game/targets/DemoEnemy.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/targets/PoseStamps.h"

namespace game {

namespace {

constexpr float kStandUpDelay = 4.0f;  // seconds of game time

}  // namespace

void DemoEnemy::Awake() {
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &DemoEnemy::OnAnyHit);
    for (auto* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        m_ragdollBodies.emplace_back(body);
    for (auto* target : gameObject().GetComponentsInChildren<BulletTimeTarget>(true))
        m_btTargets.emplace_back(target);
    SaveCurrentPose();
    RagdollBodiesIsKinematic(true);
}

// Cancels the pending stand-up and does it at once, so a target disabled while lying down is
// upright when enabled again.
void DemoEnemy::OnDisable() {
    CancelInvoke();
    RestorePose();
}

bool DemoEnemy::IsOwnBody(const engine::Transform* hit) const {
    for (const auto& body : m_ragdollBodies)
        if (body && hit == &body->transform()) return true;
    return false;
}

void DemoEnemy::OnAnyHit(const BulletPointPtr& hit) {
    const BulletPoint& point = *hit;
    // Ignoring hits while down also means that only one stand-up is scheduled per fall.
    if (m_isDead || !IsOwnBody(point.m_hitTransform.get())) return;
    RagdollBodiesIsKinematic(false);
    BulletTimeTargetsActivation(false);
    // A running animator would keep writing its own pose over the ragdoll's.
    if (m_animator) m_animator->SetEnabled(false);
    m_isDead = true;
    // The string has to stay in step with the method and its registered operation.
    Invoke("RestorePose", kStandUpDelay);
}

void DemoEnemy::RagdollBodiesIsKinematic(bool isKinematic) {
    for (const auto& body : m_ragdollBodies)
        if (body) body->SetIsKinematic(isKinematic);
}

void DemoEnemy::BulletTimeTargetsActivation(bool activate) {
    for (const auto& target : m_btTargets)
        if (target) target->SetActivation(activate);
}

void DemoEnemy::SaveCurrentPose() {
    SavePose(transform(), m_transformStamps);
}

void DemoEnemy::RestorePose() {
    // Physics must let go of the bodies before the pose is written, and the animator takes over
    // only after that.
    RagdollBodiesIsKinematic(true);
    BulletTimeTargetsActivation(true);
    WritePose(m_transformStamps);
    if (m_animator) m_animator->SetEnabled(true);
    m_isDead = false;
}

LONGSHOT_REGISTER_TYPE(DemoEnemy) {
    type.Base<engine::Component>();
    type.Field("m_animator", &DemoEnemy::m_animator);
    type.Operation("SaveCurrentPose", &DemoEnemy::SaveCurrentPose);
    type.Operation("RestorePose", &DemoEnemy::RestorePose);
}

}  // namespace game
