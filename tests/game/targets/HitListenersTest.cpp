/*
 * Sends synthetic bullet hits through RaiseHit and checks what the hit listeners make of them:
 * pooled impact effects, a push on a rigid body, and damage up to the death of a target. RaiseHit
 * goes through one static event, not to a chosen listener, so a fixture only has to have its
 * listener alive in the world. Effects and hit points change inside that call and are checked at
 * once. The push and the hiding of a dead target come with the next world step, so those tests
 * step before they look.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/targets/DamageManager.h"
#include "game/targets/HitBody.h"
#include "game/targets/HitListenerApplyForce.h"
#include "game/targets/HitListenerSpawnParticle.h"
#include "game/targets/HitTagBody.h"
#include "game/targets/HitTagMetal.h"
#include "game/targets/HitTagWood.h"
#include "tests/game/ballistics/BallisticsScene.h"
#include "tests/game/targets/TargetsScene.h"

namespace game {
namespace {

using engine::Vector3;
using testing::MakePool;
using testing::RaiseHit;

enum class Tag { None, Metal, Wood, Body };

struct ImpactCase {
    Tag tag;
    const char* effect;  // name of the pooled object placed
    bool followsTheTarget;
};

class ImpactTest : public ::testing::TestWithParam<ImpactCase> {
protected:
    void SetUp() override {
        world.Step();
        listener = world.Create("Impacts")->AddComponent<HitListenerSpawnParticle>();
        // Two objects per pool: a single hit leaves one spare, and a third hit finds the pool used
        // up, which AnEmptyPoolPlacesNothing relies on.
        listener->m_defaultHitPooler = MakePool(world, "DustPool", "Dust", 2);
        listener->m_metalHitPooler = MakePool(world, "SparksPool", "Sparks", 2);
        listener->m_woodHitPooler = MakePool(world, "ChipsPool", "Chips", 2);
        listener->m_bodyHitPooler = MakePool(world, "BloodPool", "Blood", 2);
    }
    testing_support::TestWorld world;
    HitListenerSpawnParticle* listener = nullptr;
};

TEST_P(ImpactTest, TheSurfaceTagPicksThePool) {
    const ImpactCase c = GetParam();
    engine::GameObject* target = world.Create("Target");
    // At most one tag is added. Tag::None leaves the target bare, and the hit must then fall back
    // to the default pool.
    if (c.tag == Tag::Metal) target->AddComponent<HitTagMetal>();
    if (c.tag == Tag::Wood) target->AddComponent<HitTagWood>();
    if (c.tag == Tag::Body) target->AddComponent<HitTagBody>();
    RaiseHit(&target->transform(), {1, 2, 3});

    engine::GameObject* effect = engine::GameObject::Find(c.effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), Vector3(1, 2, 3));
    // RaiseHit reports the surface normal as (0, 0, -1), and the effect must face along it, back
    // towards the shooter.
    EXPECT_NEAR(glm::dot(effect->transform().forward(), Vector3(0, 0, -1)), 1.0f, 1e-5f);
    // The target moves from the origin by 10 along x after the hit. An effect attached to it goes
    // from (1, 2, 3) to (11, 2, 3), while a detached one stays where it was placed.
    target->transform().SetPosition({10, 0, 0});
    const Vector3 expected = c.followsTheTarget ? Vector3(11, 2, 3) : Vector3(1, 2, 3);
    EXPECT_LT(glm::length(effect->transform().position() - expected), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Tags, ImpactTest,
                         ::testing::Values(ImpactCase{Tag::None, "Dust", false},
                                           ImpactCase{Tag::Metal, "Sparks", true},
                                           ImpactCase{Tag::Wood, "Chips", false},
                                           ImpactCase{Tag::Body, "Blood", false}));

TEST_F(ImpactTest, AnEmptyPoolPlacesNothing) {
    engine::GameObject* rock = world.Create("Rock");
    for (int i = 0; i < 3; ++i) RaiseHit(&rock->transform());
    int dust = 0;
    int shown = 0;
    for (engine::GameObject* go : engine::AllRootObjects()) {
        // The comparisons add 0 or 1. Here dust counts the root copies whether active or not, and
        // shown counts the active ones, so 2 and 2 mean that both copies are in use and the third
        // hit made no new one.
        dust += go->name() == "Dust";
        shown += go->name() == "Dust" && go->activeSelf();
    }
    EXPECT_EQ(dust, 2);
    EXPECT_EQ(shown, 2);
    listener->m_defaultHitPooler = {};
    RaiseHit(&rock->transform());  // no pool at all: nothing, and no crash
}

// The event is static and is raised regardless of the listener's state, so disabling the component
// has to be enough to stop its reaction.
TEST_F(ImpactTest, ADisabledListenerPlacesNothing) {
    listener->SetEnabled(false);
    RaiseHit(nullptr);
    EXPECT_EQ(engine::GameObject::Find("Dust"), nullptr);
}

// A body pushed by hits, with a physics world.
class PushTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine().AddModule<engine::PhysicsWorld>();
        world.Step(0.02);
        crate = testing::AddBox("Crate", {0, 10, 0}, {1, 1, 1});
        body = crate->AddComponent<engine::Rigidbody>();
        // With no gravity a hit is the only thing that sets the crate moving, so the tests can
        // compare its velocity with exactly zero.
        body->SetUseGravity(false);
        push = world.Create("Push")->AddComponent<HitListenerApplyForce>();
        world.Step(0.02);
    }
    testing_support::TestWorld world;
    engine::GameObject* crate = nullptr;
    engine::Rigidbody* body = nullptr;
    HitListenerApplyForce* push = nullptr;
};

TEST_F(PushTest, TheHitBodyIsPushedAlongTheBulletInTheLateStep) {
    RaiseHit(&crate->transform());  // 3000 J: fourth root 7.4, times 2
    // The raise itself must leave the body alone; the velocity changes only during the step that
    // follows.
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
    world.Step(0.02);
    // RaiseHit fires along +z, so the push shows in z. The two square roots give 54.77 and then
    // 7.40, which doubled is about 14.80.
    EXPECT_NEAR(body->velocity().z, 2.0f * std::sqrt(std::sqrt(3000.0f)), 1e-3f);
}

TEST_F(PushTest, AKinematicBodyMadeDynamicInTheSameFrameIsStillPushed) {
    body->SetIsKinematic(true);
    RaiseHit(&crate->transform());
    // The body is kinematic when the hit arrives and dynamic when the step runs. The push must
    // therefore depend on the state at the time it is applied, not at the time of the hit.
    body->SetIsKinematic(false);
    world.Step(0.02);
    EXPECT_GT(body->velocity().z, 10.0f);
}

TEST_F(PushTest, AKinematicBodyStaysPut) {
    body->SetIsKinematic(true);
    RaiseHit(&crate->transform());
    world.Step(0.02);
    // The switch back comes after the step, so unlike in the test above the pending push has met a
    // kinematic body and must be gone.
    body->SetIsKinematic(false);
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
}

// A soldier-like target: a DamageManager on the root, a HitBody on its "Head".
class DamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Step();
        soldier = world.Create("Soldier");
        soldier->transform().SetPosition({3, 0, 40});
        head = world.Create("Head");
        head->transform().SetParent(&soldier->transform(), false);
        // The zone hears a hit before the model does, so the model learns which part it was.
        hitBody = head->AddComponent<HitBody>();
        damage = soldier->AddComponent<DamageManager>();
        ground = world.Create("Ground");
        // HitBody was added before the DamageManager existed, so it could not have linked to it
        // then. This step lets both start before a hit is raised.
        world.Step();
    }
    testing_support::TestWorld world;
    engine::GameObject* soldier = nullptr;
    engine::GameObject* head = nullptr;
    engine::GameObject* ground = nullptr;
    DamageManager* damage = nullptr;
    HitBody* hitBody = nullptr;
};

TEST_F(DamageTest, AShotIntoTheGroundDamagesNothing) {
    RaiseHit(&ground->transform());
    RaiseHit(nullptr);
    world.Step();
    EXPECT_EQ(damage->hp, 100);
    EXPECT_TRUE(soldier->activeSelf());
    EXPECT_FALSE(world.log().Contains("Hit Position"));
}

TEST_F(DamageTest, AHitOnItsPartKillsAndReportsThePart) {
    EXPECT_EQ(hitBody->damageManager.get(), damage);
    RaiseHit(&head->transform(), {3, 1.5f, 40});
    EXPECT_TRUE(world.log().Contains("Hit Position: (3.00, 1.50, 40.00) Hit Type: Normal"));
    // One hit uses up all 100 points, and the count stops at 0 instead of going negative.
    EXPECT_EQ(damage->hp, 0);
    EXPECT_EQ(damage->hitobject.get(), head);
    EXPECT_EQ(damage->hitvelocity, Vector3(0, 0, 700));
    // The points are already gone, but the soldier is switched off only in the step.
    world.Step();
    EXPECT_FALSE(soldier->activeSelf());
}

TEST_F(DamageTest, ApplyDamageOnADeadObjectChangesNothing) {
    // The result tells whether the object is dead: 100 - 40 leaves 60, so false, then 60 - 60
    // leaves 0, so true. The third call also returns true, but the recorded velocity and object
    // stay those of the second, which was the killing hit.
    EXPECT_FALSE(damage->ApplyDamage(40, {1, 0, 0}, head, 10));
    EXPECT_TRUE(damage->ApplyDamage(60, {2, 0, 0}, soldier, 10));
    EXPECT_TRUE(damage->ApplyDamage(60, {3, 0, 0}, head, 10));
    EXPECT_EQ(damage->hp, 0);
    EXPECT_EQ(damage->hitvelocity, Vector3(2, 0, 0));
    EXPECT_EQ(damage->hitobject.get(), soldier);
}

TEST_F(DamageTest, ADeadBodyCopyTakesItsPlaceForItsLifetime) {
    auto prefab = std::make_shared<engine::Prefab>();
    // A name is all the prefab needs here, because the test looks the copy up by it.
    prefab->tree = engine::Json{{"name", "SoldierDead"}};
    damage->deadbody = {prefab};
    damage->DeadBodyLifeTime = 2.0f;
    RaiseHit(&soldier->transform());
    world.Step();
    engine::GameObject* copy = engine::GameObject::Find("SoldierDead");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), Vector3(3, 0, 40));
    EXPECT_FALSE(soldier->activeSelf());
    // The copy lives 2 seconds, so 2.5 seconds takes the world clearly past its end.
    world.StepSeconds(2.5);
    EXPECT_EQ(engine::GameObject::Find("SoldierDead"), nullptr);
}

TEST_F(DamageTest, ADisabledDamageModelTakesNoHits) {
    // The hit zone and the model both listen for hits, so both are disabled; with one left on, the
    // shot could still be counted.
    damage->SetEnabled(false);
    hitBody->SetEnabled(false);
    RaiseHit(&head->transform());
    EXPECT_EQ(damage->hp, 100);
}

}  // namespace
}  // namespace game
