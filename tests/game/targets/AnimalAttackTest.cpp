/*
 * Tests how a hit animal turns from wandering to charging, what its contacts cost the player, and
 * how wandering picks its targets and walk speed. The charge tests run an animal over a navmesh,
 * and the range tests reuse that setup with the player at a set distance. The contact tests call
 * the trigger handler directly, so each call is exactly one contact. A level stub supplies the
 * player and counts failures.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/ui/Image.h"
#include "game/targets/AnimalAttack.h"
#include "game/targets/AnimalModel.h"
#include "game/targets/AttackHandler.h"
#include "game/targets/DemoAnimal.h"
#include "game/targets/EnemyController.h"
#include "game/targets/LevelLink.h"
#include "tests/game/targets/TargetsScene.h"

namespace game {
namespace {

using engine::Vector3;
using testing::CapsuleAnimal;
using testing::LevelStub;
using testing::MakeCapsuleAnimal;
using testing::RaiseHit;

// A flat 80 m square of ground with a baked navmesh, a player and one wounded-to-be animal
// that wanders until it is hit.
class ChargeTest : public ::testing::Test {
protected:
    ChargeTest() {
        world.engine().AddModule<engine::PhysicsWorld>();
        world.Step(0.02);
        // 81 samples per side at 1 m spacing make 80 intervals, hence the 80 m square.
        std::vector<float> heights(81 * 81, 0.0f);
        world.Create("Ground")->AddComponent<engine::TerrainCollider>()->SetHeights(
            81, 81, 1.0f, std::move(heights));
        world.Create("NavMesh")->AddComponent<engine::NavMeshSurface>()->cellSize = 0.5f;
        world.Step();
        level.player->transform().SetPosition({60, 0, 60});
        deer = MakeCapsuleAnimal("Deer", {20, 0, 20});
        wander = deer.root->AddComponent<EnemyController>();
        agent = deer.root->AddComponent<engine::NavMeshAgent>();
        agent->speed = 14;
        agent->stoppingDistance = 2;
        // The agent starts off because wandering moves the animal until a hit; the charge is what
        // turns it on.
        agent->SetEnabled(false);
        attack = deer.root->GetComponent<AnimalAttack>();
        // The player is 40 m away on both axes, about 56.6 m in a straight line, so a range of 100
        // keeps the charge on from the start.
        attack->range = 100;
        world.Step();
    }

    testing_support::TestWorld world;
    LevelStub level;
    CapsuleAnimal deer;
    EnemyController* wander = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    AnimalAttack* attack = nullptr;
};

TEST_F(ChargeTest, TheFirstHitSendsTheAnimalAtThePlayerOverTheNavmesh) {
    RaiseHit(&deer.body->transform());
    ASSERT_TRUE(attack->enabled());
    world.StepSeconds(1.0);
    EXPECT_FALSE(wander->enabled());
    EXPECT_TRUE(agent->enabled());
    // Seven seconds in all at 14 m/s could cover 98 m, which leaves ample time for the 56.6 m and
    // for speeding up.
    world.StepSeconds(6.0);
    const Vector3 at = deer.root->transform().position();
    // The agent stops 2 m short, and half a metre is allowed on top. The next line shows that the
    // animal really travelled, not that the player was near.
    EXPECT_LT(glm::length(engine::Vector2(at.x - 60, at.z - 60)), 2.5f);
    EXPECT_GT(glm::length(engine::Vector2(at.x - 20, at.z - 20)), 50.0f);
    // It stopped short of the player; the player stepping up to it meets its attack.
    level.player->transform().SetPosition(at + Vector3(1, 0, 0));
    // The distance is not checked on every frame; five frames are enough to include one check.
    world.Step(1.0 / 60, 5);
    EXPECT_TRUE(attack->attackOnce);
}

struct RangeCase {
    float range;
    bool playerDead;
    bool charging;   // agent on, wandering off
    bool unchanged;  // neither switch happens
};

class RangeTest : public ChargeTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, TheCheckSwitchesByDistance) {
    const RangeCase c = GetParam();
    attack->range = c.range;
    // Both switches on, so "unchanged" shows as the two staying as they were.
    agent->SetEnabled(true);
    wander->SetEnabled(true);
    attack->SetEnabled(true);
    world.Step(1.0 / 60, 4);  // the count starts again; the next frame checks
    attack->isPlayerDead = c.playerDead;
    // The offset is taken from where the animal stands now, just before the checking frame, so the
    // distance is 30 m even if it has moved since the setup.
    level.player->transform().SetPosition(deer.root->transform().position() + Vector3(0, 0, 30));
    world.Step(1.0 / 60, 5);
    EXPECT_FLOAT_EQ(attack->dist, 30.0f);
    if (c.unchanged) {
        EXPECT_TRUE(agent->enabled());
        EXPECT_TRUE(wander->enabled());
        return;
    }
    // Exactly one of the two may be on, since both components would move the same animal.
    EXPECT_EQ(agent->enabled(), c.charging);
    EXPECT_NE(wander->enabled(), c.charging);
}

// The player is always 30 m away. A range of 50 takes that in and the animal charges; with 20 it
// wanders. At exactly 30 neither comparison holds and nothing switches. A dead player ends the
// charge even within range.
INSTANTIATE_TEST_SUITE_P(Distances, RangeTest,
                         ::testing::Values(RangeCase{50, false, true, false},
                                           RangeCase{20, false, false, false},
                                           RangeCase{30, false, false, true},
                                           RangeCase{50, true, false, false}));

TEST(AnimalAttackClipsTest, EachSpeciesHasItsRunAndAttackClip) {
    struct Case {
        AnimalType type;
        const char* run;
        const char* attack;
    };
    for (const Case& c :
         {Case{AnimalType::bear, "run", "4LegsClawsAttackR"},
          Case{AnimalType::elephant, "amble", "TuskComboAttack"},
          Case{AnimalType::fox, "run", "bite"}, Case{AnimalType::wolf, "run", "standBite"},
          Case{AnimalType::zebra, "galop", "getHit"}}) {
        EXPECT_EQ(AnimalModel::RunClipName(c.type), c.run);
        EXPECT_EQ(AnimalModel::AttackClipName(c.type), c.attack);
    }
}

// The player's trigger volume, hit by a charging animal's body again and again.
class AttackHandlerTest : public ::testing::Test {
protected:
    AttackHandlerTest() {
        world.engine().AddModule<engine::PhysicsWorld>();
        world.Step(0.02);
        body = level.player->AddComponent<engine::CharacterController>();
        handler = level.player->AddComponent<AttackHandler>();
        bar = world.Create("healthBar")->AddComponent<engine::ui::Image>();
        // The bar is handed over as a function, so `bar` is read when the handler asks for it.
        LevelLink::healthBar = [this] { return bar; };
        deer = MakeCapsuleAnimal("Deer", {0, 0, 2});
        // The tag is what makes a contact count; the test with "Untagged" relies on the same
        // collider costing nothing.
        deer.body->SetTag("Animal");
        world.Step();
    }
    engine::Collider& Contact() { return *deer.body->GetComponent<engine::Collider>(); }

    testing_support::TestWorld world;
    LevelStub level;
    engine::CharacterController* body = nullptr;
    AttackHandler* handler = nullptr;
    engine::ui::Image* bar = nullptr;
    CapsuleAnimal deer;
};

TEST_F(AttackHandlerTest, TenContactsKillThePlayerOnce) {
    // Each contact takes 10 of 100 health, so after the third the bar shows 70 / 100 = 0.7.
    for (int i = 1; i <= 9; ++i) {
        handler->OnTriggerEnter(Contact());
        EXPECT_FLOAT_EQ(bar->fillAmount, (100 - 10 * i) / 100.0f);
    }
    EXPECT_EQ(level.fails, 0);
    handler->OnTriggerEnter(Contact());
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
    EXPECT_EQ(level.fails, 1);
    EXPECT_TRUE(world.log().Contains("Player Dead"));
    EXPECT_TRUE(deer.root->GetComponent<AnimalAttack>()->isPlayerDead);
    // Euler angles are read in the range 0 to 360, so 310 is a roll of -50 degrees as the player
    // falls over.
    EXPECT_NEAR(level.player->transform().localEulerAngles().z, 310.0f, 0.01f);
    EXPECT_FLOAT_EQ(body->height(), 0.5f);
    // An eleventh contact must neither take health below zero nor fail the level again.
    handler->OnTriggerEnter(Contact());
    EXPECT_EQ(level.fails, 1);
    EXPECT_EQ(handler->health, 0);
}

TEST_F(AttackHandlerTest, ContactWithAnythingElseCostsNothing) {
    deer.body->SetTag("Untagged");
    handler->OnTriggerEnter(Contact());
    EXPECT_EQ(handler->health, 100);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
}

TEST(EnemyControllerTest, DestinationsFallInTheRangePlusTwoToFour) {
    testing_support::TestWorld world;
    world.Step();
    auto* wander = world.Create("Boar")->AddComponent<EnemyController>();
    for (int i = 0; i < 50; ++i) {
        // Zero makes the next step pick a new target; otherwise a pick could last up to 10 s and
        // the loop would keep testing the same one.
        wander->timethink = 0;
        world.Step();
        EXPECT_GE(wander->targetPosition.x, 202.0f);
        EXPECT_LE(wander->targetPosition.x, 204.0f);
        EXPECT_GE(wander->targetPosition.z, 202.0f);
        EXPECT_LE(wander->targetPosition.z, 204.0f);
        EXPECT_TRUE(wander->state == 0 || wander->state == 1);
        // The shortest pick is 1 s, and one frame of 1/60 s may already have been taken off it.
        EXPECT_GE(wander->timethink, 1.0f - 1.0f / 60);
        EXPECT_LE(wander->timethink, 10.0f);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Walk speeds of the species, m/s.
struct GaitCase {
    AnimalType species;
    float walk;
};

class GaitTest : public ::testing::TestWithParam<GaitCase> {};

TEST_P(GaitTest, TheWalkClipPlaysAtTheSpeedItsStrideWasMadeFor) {
    const GaitCase c = GetParam();
    testing_support::TestWorld world;
    world.Step();
    engine::GameObject* animal = world.Create("Animal");
    // The object stays inactive while it is put together, so its components first run with the
    // species and walk speed already set.
    animal->SetActive(false);
    animal->AddComponent<AnimalModel>()->species = c.species;
    auto* animation = animal->AddComponent<engine::Animation>();
    auto* wander = animal->AddComponent<EnemyController>();
    wander->walkSpeed = c.walk;
    wander->state = 0;
    // Five seconds left on the timer keep the first frame from picking another state at random in
    // place of the walk.
    wander->timethink = 5;
    animal->SetActive(true);
    world.Step();
    const auto* model = animal->GetComponent<AnimalModel>();
    const float stride = model->ClipSpeed(wander->WalkPose);
    // The stride speed is the divisor below, so zero has to be ruled out first.
    ASSERT_GT(stride, 0.0f);
    ASSERT_NE(animation->GetState(wander->WalkPose), nullptr);
    // The playback rate is the walk speed over the clip's own speed: a clip made for 0.6 m/s would
    // play at 2 for a bear walking 1.2 m/s, which keeps the feet from sliding.
    EXPECT_NEAR(animation->GetState(wander->WalkPose)->speed(), c.walk / stride, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Species, GaitTest,
                         ::testing::Values(GaitCase{AnimalType::bear, 1.2f},
                                           GaitCase{AnimalType::elephant, 1.5f},
                                           GaitCase{AnimalType::fox, 1.0f},
                                           GaitCase{AnimalType::zebra, 1.4f}));

}  // namespace
}  // namespace game
