/*
 * Tests a target that turns into a ragdoll when hit and stands up again after four seconds. The
 * fixture builds a small jointed figure, adds DemoEnemy on its root and steps the physics at 0.02
 * s. While standing, the bodies are kinematic and hold their pose; a hit releases them to gravity
 * and the joints, and the timer or disabling the component restores the stored pose. The tests
 * follow this cycle through m_isDead, the kinematic flags and the local transforms.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/targets/DemoEnemy.h"
#include "tests/game/ballistics/BallisticsScene.h"
#include "tests/game/targets/TargetsScene.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RaiseHit;

// A three-part figure standing on the ground: a pelvis, a thigh on a ball joint under it and a
// shin on a knee hinge under that.
class RagdollTest : public ::testing::Test {
protected:
    RagdollTest() {
        world.engine().AddModule<engine::PhysicsWorld>();
        world.Step(0.02);
        testing::AddBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
        root = world.Create("Dummy");
        // The root stays inactive while the parts and joints are added, so DemoEnemy first becomes
        // active when the whole figure is in place and can collect all three bodies.
        root->SetActive(false);
        root->transform().SetPosition({0, 0, 0});
        pelvis = Part("Pelvis", root->transform(), {0, 1.2f, 0}, {0.4f, 0.3f, 0.3f});
        thigh = Part("Thigh", pelvis->transform(), {0, -0.45f, 0}, {0.15f, 0.6f, 0.15f});
        shin = Part("Shin", thigh->transform(), {0, -0.6f, 0}, {0.12f, 0.6f, 0.12f});
        auto* hip = thigh->AddComponent<engine::CharacterJoint>();
        hip->SetConnectedBody(pelvis->GetComponent<engine::Rigidbody>());
        // The anchor is the top of the thigh, half of its 0.6 height. In the world that is 1.2 -
        // 0.45 + 0.3 = 1.05, the same height as the pelvis's bottom at 1.2 - 0.15, so the joint
        // starts without a gap.
        hip->anchor = {0, 0.3f, 0};
        hip->axis = {0, -1, 0};
        auto* knee = shin->AddComponent<engine::HingeJoint>();
        knee->SetConnectedBody(thigh->GetComponent<engine::Rigidbody>());
        // The top of the shin, which meets the thigh's bottom at a height of 0.45.
        knee->anchor = {0, 0.3f, 0};
        knee->SetLimits(0, 120);
        enemy = root->AddComponent<DemoEnemy>();
        root->SetActive(true);
        world.Step(0.02);
    }
    engine::GameObject* Part(const std::string& name, engine::Transform& parent,
                             const Vector3& local, const Vector3& size) {
        engine::GameObject* part = world.Create(name);
        // The second argument keeps local values as they are, and the position is then set
        // relative to the parent.
        part->transform().SetParent(&parent, false);
        part->transform().SetLocalPosition(local);
        part->AddComponent<engine::BoxCollider>()->SetSize(size);
        part->AddComponent<engine::Rigidbody>()->SetMass(10);
        return part;
    }
    bool AllKinematic() const {
        // An empty list would also give true, so the first test checks the number of bodies before
        // it relies on this.
        for (const auto& body : enemy->m_ragdollBodies)
            if (!body->isKinematic()) return false;
        return true;
    }
    // Distance between the hip's two ends: the thigh's top and the pelvis's bottom.
    float HipGap() const {
        // Half-heights of the two boxes in each part's own space, so the measure holds however the
        // parts have turned.
        const Vector3 thighTop = thigh->transform().TransformPoint({0, 0.3f, 0});
        const Vector3 pelvisBottom = pelvis->transform().TransformPoint({0, -0.15f, 0});
        return glm::length(thighTop - pelvisBottom);
    }

    testing_support::TestWorld world;
    engine::GameObject* root = nullptr;
    engine::GameObject* pelvis = nullptr;
    engine::GameObject* thigh = nullptr;
    engine::GameObject* shin = nullptr;
    DemoEnemy* enemy = nullptr;
};

TEST_F(RagdollTest, AHitDropsTheFigureUnderItsJointsAndItStandsUpAfterFourSeconds) {
    ASSERT_EQ(enemy->m_ragdollBodies.size(), 3u);
    EXPECT_TRUE(AllKinematic());
    world.StepSeconds(0.5, 0.02);
    EXPECT_NEAR(pelvis->transform().position().y, 1.2f, 1e-4f);  // it stands while kinematic

    // The hit lands on the thigh, yet the whole figure goes down: any of its bodies counts as the
    // target.
    RaiseHit(&thigh->transform());
    EXPECT_TRUE(enemy->m_isDead);
    EXPECT_FALSE(AllKinematic());
    world.StepSeconds(2.0, 0.02);
    EXPECT_LT(pelvis->transform().position().y, 0.6f);
    // The figure must fall as one piece; a few centimetres are left for the joint solver.
    EXPECT_LT(HipGap(), 0.05f);
    EXPECT_LT(glm::length(shin->transform().TransformPoint({0, 0.3f, 0}) -
                          thigh->transform().TransformPoint({0, -0.3f, 0})),
              0.05f);
    EXPECT_TRUE(enemy->m_isDead);

    // 2.0 + 2.1 = 4.1 s since the hit, just past the four seconds.
    world.StepSeconds(2.1, 0.02);
    EXPECT_FALSE(enemy->m_isDead);
    EXPECT_TRUE(AllKinematic());
    // Exact equality works because the stored local pose is written back; a simulated return would
    // only come close.
    EXPECT_EQ(pelvis->transform().localPosition(), Vector3(0, 1.2f, 0));
    EXPECT_EQ(shin->transform().localPosition(), Vector3(0, -0.6f, 0));
    EXPECT_EQ(thigh->transform().localRotation(), engine::math::Identity());
}

TEST_F(RagdollTest, HitsElsewhereOrWhileDownAreIgnored) {
    RaiseHit(&root->transform());  // no body there
    RaiseHit(nullptr);
    EXPECT_FALSE(enemy->m_isDead);
    RaiseHit(&pelvis->transform());
    world.StepSeconds(3.0, 0.02);
    RaiseHit(&pelvis->transform());  // a second hit does not put the stand-up off
    // 4.1 s after the first hit but only 1.1 s after the second, so standing here proves that the
    // timer was not started again.
    world.StepSeconds(1.1, 0.02);
    EXPECT_FALSE(enemy->m_isDead);
}

TEST_F(RagdollTest, DisabledWhileDownItStandsAtOnceAndStaysUp) {
    RaiseHit(&pelvis->transform());
    world.StepSeconds(1.0, 0.02);
    // Only one of the four seconds has passed, so the checks below see the pose restored by the
    // disabling itself, without a further step.
    enemy->SetEnabled(false);
    EXPECT_FALSE(enemy->m_isDead);
    EXPECT_TRUE(AllKinematic());
    EXPECT_EQ(pelvis->transform().localPosition(), Vector3(0, 1.2f, 0));
    // The pending stand-up has to be cancelled too, or it would still fire later on a figure that
    // is already standing.
    EXPECT_FALSE(enemy->IsInvoking("RestorePose"));
    RaiseHit(&pelvis->transform());  // a disabled target hears nothing
    EXPECT_FALSE(enemy->m_isDead);
}

}  // namespace
}  // namespace game
