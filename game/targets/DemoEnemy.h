#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/ballistics/BulletPoint.h"
#include "game/bullettime/BulletTimeTarget.h"
#include "game/targets/TransformStamp.h"

namespace game {

// A humanoid practice target: a hit on one of its bodies drops it as a ragdoll held by its
// joints, and 4 s later it stands up again in the pose it was created in.
class DemoEnemy : public engine::Component {
public:
    using TransformStamp = game::TransformStamp;

    engine::Ref<engine::Animator> m_animator;
    std::vector<engine::Ref<engine::Rigidbody>> m_ragdollBodies;
    std::vector<engine::Ref<BulletTimeTarget>> m_btTargets;
    std::vector<TransformStamp> m_transformStamps;
    bool m_isDead = false;

    void Awake() override;
    void OnDisable() override;

    void OnAnyHit(const BulletPointPtr& point);
    void RagdollBodiesIsKinematic(bool isKinematic);
    void BulletTimeTargetsActivation(bool activate);
    void SaveCurrentPose();
    void RestorePose();

private:
    bool IsOwnBody(const engine::Transform* hit) const;
};

}  // namespace game
