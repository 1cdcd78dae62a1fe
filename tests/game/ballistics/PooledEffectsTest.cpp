/*
 * Runs a pooled shell through its whole cycle with real physics: taken from the pool, parented to
 * a rifle, activated, thrown, then deactivated by a timer. Activation both throws the shell and
 * starts its timer, while deactivation detaches it and clears its motion for the next use. The
 * pool holds a single copy, so the tests can keep pointers to its components.
 */
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ballistics/EjectedShell.h"
#include "game/ballistics/ObjectDeactivator.h"
#include "game/ballistics/ObjectPooler.h"
#include "tests/game/ballistics/BallisticsScene.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

using engine::Vector3;

// A pool of one spent case: a small dynamic body thrown to its right when it appears.
class PooledEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine().AddModule<engine::PhysicsWorld>();
        world.Step();
        pool = game::testing::MakePool(world, "ShellPool", "Shell", 1);
        engine::GameObject* shell = pool->m_pooledObjects[0].get();
        // The pooled copy is still inactive here, so mass, force and time are all in place before
        // the first activation uses them.
        body = shell->AddComponent<engine::Rigidbody>();
        body->SetMass(0.01f);
        body->SetUseGravity(false);
        shell->AddComponent<engine::BoxCollider>()->SetSize({0.01f, 0.01f, 0.03f});
        deactivator = shell->AddComponent<ObjectDeactivator>();
        deactivator->m_time = 1.0f;
        ejector = shell->AddComponent<EjectedShell>();
        ejector->m_force = 0.02f;
        ejector->m_gyrant = Vector3(0, 0, 5);
    }
    // Parents the shell before activating it, so that a null parent afterwards proves the shell
    // was detached on its return.
    engine::GameObject* Take() {
        engine::GameObject* shell = pool->GetPooledObject();
        shell->transform().SetParent(&rifle->transform());
        shell->SetActive(true);
        return shell;
    }

    testing_support::TestWorld world;
    // Members are initialized in declaration order, so this must stay below world.
    engine::GameObject* rifle = world.Create("Rifle");
    ObjectPooler* pool = nullptr;
    engine::Rigidbody* body = nullptr;
    ObjectDeactivator* deactivator = nullptr;
    EjectedShell* ejector = nullptr;
};

TEST_F(PooledEffectsTest, ShellFliesRightAndSpinsThenReturnsDetachedAfterItsTime) {
    engine::GameObject* shell = Take();
    world.Step(0.02);
    EXPECT_GT(body->velocity().x, 1.0f);  // 0.02 N s on 10 g
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-3f);
    EXPECT_GT(body->angularVelocity().z, 0.0f);
    // 0.02 + 0.9 = 0.92 s is still inside the 1 s timer; the next 0.15 s brings it to 1.07 s.
    world.StepSeconds(0.9, 0.02);
    EXPECT_TRUE(shell->activeSelf());
    world.StepSeconds(0.15, 0.02);
    EXPECT_FALSE(shell->activeSelf());
    EXPECT_EQ(shell->transform().parent(), nullptr);
}

TEST_F(PooledEffectsTest, ReusedShellStartsAtRest) {
    engine::GameObject* shell = Take();
    world.Step(0.02, 5);
    ASSERT_GT(glm::length(body->velocity()), 0.0f);
    world.StepSeconds(1.1, 0.02);
    ASSERT_FALSE(shell->activeSelf());
    EXPECT_EQ(body->velocity(), Vector3(0));
    EXPECT_EQ(body->angularVelocity(), Vector3(0));
    EXPECT_EQ(pool->GetPooledObject(), shell);
}

TEST_F(PooledEffectsTest, DeactivatingEarlyCancelsTheTimer) {
    engine::GameObject* shell = Take();
    world.StepSeconds(0.5, 0.02);
    shell->SetActive(false);
    shell->SetActive(true);
    // By now 1.2 s have passed since the first activation but only 0.7 s since the second. A timer
    // left over from the first would already have switched the shell off.
    world.StepSeconds(0.7, 0.02);
    EXPECT_TRUE(shell->activeSelf());  // the new timer runs from the second activation
    world.StepSeconds(0.4, 0.02);
    EXPECT_FALSE(shell->activeSelf());
}

}  // namespace
}  // namespace game
