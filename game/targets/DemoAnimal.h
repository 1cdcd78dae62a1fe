#pragma once
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ballistics/BulletPoint.h"
#include "game/bullettime/BulletTimeTarget.h"
#include "game/targets/TransformStamp.h"

namespace game {

// The level's shootable animal: the first hit on one of its bodies makes it charge, the
// second kills it with its death clip; the last death of the level's group wins the level.
class DemoAnimal : public engine::Component {
public:
    using TransformStamp = game::TransformStamp;

    engine::Ref<engine::Animation> m_animator;
    std::vector<engine::Ref<engine::Rigidbody>> m_ragdollBodies;
    std::vector<engine::Ref<engine::Collider>> m_colliders;
    std::vector<engine::Ref<BulletTimeTarget>> m_btTargets;
    std::vector<TransformStamp> m_transformStamps;
    bool m_isDead = false;
    static inline int count = 0;
    int health = 100;

    void Awake() override;
    void Start() override;

    void OnAnyHit(const BulletPointPtr& point);
    void Dead();
    void RagdollBodiesIsKinematic(bool isKinematic);
    void SetColliders(bool enabled);
    void BulletTimeTargetsActivation(bool activate);
    void DisableRigibodies() { RagdollBodiesIsKinematic(true); }
    void SaveCurrentPose();
    void RestorePose();

private:
    // Animals still counted as alive by a death: on active objects, death not yet handled.
    static int LivingAnimals();
    void Retire();

    bool deathHandled_ = false;
};

}  // namespace game
