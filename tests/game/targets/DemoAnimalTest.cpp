/*
 * Tests how a huntable animal reacts to hits: a wound makes it charge, a kill counts toward the
 * level's quota, and the last death wins the level. Most tests raise the hit event directly on a
 * capsule animal's body; the final fixture fires real bullets through the ballistic system
 * instead. The animals share the static DemoAnimal::count, and LevelStub records the counter text
 * and the number of wins. The animals are created first, then the world is stepped, and only then
 * are hits raised.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/level/Game_Controller.h"
#include "game/targets/AnimalAttack.h"
#include "game/targets/DemoAnimal.h"
#include "game/targets/EnemyController.h"
#include "game/targets/disableObject.h"
#include "tests/game/ballistics/BallisticsScene.h"
#include "tests/game/targets/TargetsScene.h"

namespace game {
namespace {

using engine::Vector3;
using testing::CapsuleAnimal;
using testing::LevelStub;
using testing::MakeCapsuleAnimal;
using testing::RaiseHit;

class DemoAnimalTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    // Declared after world, so it is built once the world exists and destroyed before it.
    LevelStub level;
};

// A hit takes 51 health, and an animal dies only when its health falls below zero.
struct HitCase {
    int health;
    int healthAfterFirst;  // -1: the first hit kills
    // Not read when the first hit already kills.
    bool deadAfterSecond;
};

class DemoAnimalHitTest : public DemoAnimalTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(DemoAnimalHitTest, FirstHitChargesAndTheNextKills) {
    const HitCase c = GetParam();
    CapsuleAnimal deer = MakeCapsuleAnimal("Deer", {0, 0, 50});
    deer.animal->health = c.health;
    world.Step();
    auto* attack = deer.root->GetComponent<AnimalAttack>();

    RaiseHit(&deer.body->transform());
    if (c.healthAfterFirst < 0) {
        EXPECT_TRUE(deer.animal->m_isDead);
        EXPECT_FALSE(attack->enabled());
        return;
    }
    EXPECT_EQ(deer.animal->health, c.healthAfterFirst);
    EXPECT_FALSE(deer.animal->m_isDead);
    EXPECT_TRUE(attack->enabled());

    RaiseHit(&deer.body->transform());
    EXPECT_EQ(deer.animal->m_isDead, c.deadAfterSecond);
    // The attack must be enabled exactly when the animal is alive, so the two flags always differ.
    EXPECT_NE(attack->enabled(), c.deadAfterSecond);
}

// From 100 the hits give 49 and then -2. 51 lands on 0, which is still alive, while 50 falls to -1
// and dies at once. 200 goes to 149 and 98 and survives both.
INSTANTIATE_TEST_SUITE_P(Healths, DemoAnimalHitTest,
                         ::testing::Values(HitCase{100, 49, true}, HitCase{51, 0, true},
                                           HitCase{50, -1, true}, HitCase{200, 149, false}));

TEST_F(DemoAnimalTest, StartShowsTheQuotaAndDeathsCountTowardIt) {
    CapsuleAnimal a = MakeCapsuleAnimal("A", {0, 0, 50});
    CapsuleAnimal b = MakeCapsuleAnimal("B", {5, 0, 50});
    world.Step();
    EXPECT_EQ(level.counter->text, "0 / 2");

    // Two hits kill an animal with the default health of 100.
    for (int i = 0; i < 2; ++i) RaiseHit(&a.body->transform());
    EXPECT_EQ(level.counter->text, "1 / 2");
    EXPECT_EQ(DemoAnimal::count, 1);
    EXPECT_EQ(level.wins, 0);

    for (int i = 0; i < 2; ++i) RaiseHit(&b.body->transform());
    EXPECT_EQ(level.counter->text, "2 / 2");
    EXPECT_EQ(level.wins, 1);
}

TEST_F(DemoAnimalTest, ALevelStartCountsAgainFromZero) {
    // Left over as if from an earlier level; the counter is static, so it outlives the animals
    // that raised it.
    DemoAnimal::count = 3;
    Game_Controller::ELevelStarted();
    EXPECT_EQ(DemoAnimal::count, 0);
}

TEST_F(DemoAnimalTest, TheLastOfTheGroupWinsWhateverTheQuotaShows) {
    level.shownQuota = 5;
    CapsuleAnimal a = MakeCapsuleAnimal("A", {0, 0, 50});
    world.Step();
    for (int i = 0; i < 2; ++i) RaiseHit(&a.body->transform());
    EXPECT_EQ(level.counter->text, "1 / 5");
    // One death of a shown five still wins, because the win depends on the animals left in the
    // group and not on the quota text.
    EXPECT_EQ(level.wins, 1);
}

TEST_F(DemoAnimalTest, OneBulletThroughTheLastTwoWinsOnce) {
    CapsuleAnimal a = MakeCapsuleAnimal("A", {0, 0, 50});
    CapsuleAnimal b = MakeCapsuleAnimal("B", {0, 0, 52});
    // 40 is less than one hit's 51, so each animal dies from a single hit. No step runs between
    // the two hits.
    a.animal->health = 40;
    b.animal->health = 40;
    world.Step();
    RaiseHit(&a.body->transform());  // the same frame: penetration of both
    RaiseHit(&b.body->transform());
    EXPECT_EQ(level.wins, 1);
    EXPECT_EQ(level.counter->text, "2 / 2");
}

TEST_F(DemoAnimalTest, AHitElsewhereHurtsNoAnimal) {
    CapsuleAnimal deer = MakeCapsuleAnimal("Deer", {0, 0, 50});
    engine::GameObject* ground = world.Create("Ground");
    world.Step();
    RaiseHit(&ground->transform());
    RaiseHit(nullptr);
    RaiseHit(&deer.root->transform());  // the root carries no hit zone
    EXPECT_EQ(deer.animal->health, 100);
    EXPECT_FALSE(deer.root->GetComponent<AnimalAttack>()->enabled());
}

TEST_F(DemoAnimalTest, ADisabledAnimalHearsNothing) {
    CapsuleAnimal deer = MakeCapsuleAnimal("Deer", {0, 0, 50});
    world.Step();
    deer.animal->SetEnabled(false);
    RaiseHit(&deer.body->transform());
    EXPECT_EQ(deer.animal->health, 100);
    // Enabling it again restores the reaction, and the full 49 shows that the missed hit was not
    // applied late.
    deer.animal->SetEnabled(true);
    RaiseHit(&deer.body->transform());
    EXPECT_EQ(deer.animal->health, 49);
}

TEST_F(DemoAnimalTest, ADeadAnimalLeavesItsBehaviourAndHidesInRealTime) {
    CapsuleAnimal deer = MakeCapsuleAnimal("Deer", {0, 0, 50});
    deer.root->AddComponent<EnemyController>();
    deer.root->GetComponent<disableObject>()->time = 2.0f;
    world.Step();
    for (int i = 0; i < 2; ++i) RaiseHit(&deer.body->transform());
    // The components are looked up again after this step, because the dead animal's behaviours are
    // removed and earlier pointers to them must not be used.
    world.Step();
    EXPECT_EQ(deer.root->GetComponent<DemoAnimal>(), nullptr);
    EXPECT_EQ(deer.root->GetComponent<EnemyController>(), nullptr);
    EXPECT_FALSE(deer.body->GetComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(deer.root->GetComponent<disableObject>()->enabled());
    // Hidden after its delay even while the game is frozen behind the win popup.
    engine::Time::SetTimeScale(0.0f);
    // 1.5 s is short of the 2 s delay, and the further 1.0 s passes it. With the time scale at 0,
    // only a timer on unscaled time can get there.
    world.StepSeconds(1.5);
    EXPECT_TRUE(deer.root->activeSelf());
    world.StepSeconds(1.0);
    EXPECT_FALSE(deer.root->activeSelf());
    // The scale is global, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

// Real shots through the ballistic system: one into the animal, one into the ground.
class DemoAnimalShotTest : public testing::BallisticsTest {
protected:
    void SetUp() override {
        BallisticsTest::SetUp();
        testing::AddBox("Ground", {0, -0.5f, 60}, {40, 1, 200});
        deer = MakeCapsuleAnimal("Deer", {0, -1, 50});
        // Lets the new animal start before the first shot.
        world.Step();
    }
    LevelStub level;
    CapsuleAnimal deer;
};

TEST_F(DemoAnimalShotTest, AShotIntoTheAnimalWoundsIt) {
    Fire(testing::MakeBullet());
    StepUntilIdle();
    EXPECT_EQ(deer.animal->health, 49);
    EXPECT_TRUE(deer.root->GetComponent<AnimalAttack>()->enabled());
}

TEST_F(DemoAnimalShotTest, AShotIntoTheGroundDoesNothingToIt) {
    // Aims 0.3 to the side and 0.2 down for each unit forward. By the deer's depth of 50 the line
    // is 15 units to the side, far from the animal.
    muzzle->transform().SetRotation(engine::math::LookRotation({0.3f, -0.2f, 1}));
    Fire(testing::MakeBullet());
    StepUntilIdle();
    EXPECT_EQ(deer.animal->health, 100);
    EXPECT_FALSE(deer.root->GetComponent<AnimalAttack>()->enabled());
}

}  // namespace
}  // namespace game
