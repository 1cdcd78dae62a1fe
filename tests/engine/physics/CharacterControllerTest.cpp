/*
 * Drives a capsule mover through small scenes and checks where it ends up, which sides it reports
 * touching and what velocity it measures. The fixture builds flat ground and a player; a test adds
 * its obstacle and then usually calls Walk, which alternates one world frame with one Move. That
 * order matters because velocity is the distance moved divided by the current frame's time.
 * Expected positions are the frame count times the sideways step, cut short wherever an obstacle
 * holds the mover.
 */
#include <cmath>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kGravityStep = -0.2f;  // per frame, pressing the mover to the ground
constexpr int kPlayerLayer = 8;

// A mover on flat ground whose top is y = 0; it stands at y = 1 + skin.
class CharacterControllerTest : public PhysicsTest {
protected:
    CharacterControllerTest() {
        // A centre at -0.5 with height 1 puts the top at 0. The player's centre at 1.2 leaves its
        // feet 0.2 above that, so a first small move happens in the air.
        Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
        GameObject* go = Object("Player", {0, 1.2f, 0});
        go->SetLayer(kPlayerLayer);
        player = go->AddComponent<CharacterController>();
    }
    // Moves once per frame, with a fixed downward part as a game's gravity would add.
    void Walk(const Vector3& perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
            player->Move(perFrame + Vector3(0, kGravityStep, 0));
        }
    }
    Vector3 position() const { return player->transform().position(); }
    // A long slab whose top face rises at `degrees` along +x from (startX, 0).
    void Ramp(float degrees, float startX) {
        Quaternion turn = math::AngleAxis(degrees, {0, 0, 1});
        // The slab must rise towards +x whichever way AngleAxis turns, so a turn that tips Right
        // downwards is replaced by its opposite.
        if ((turn * math::Right).y < 0) turn = math::AngleAxis(-degrees, {0, 0, 1});
        const Vector3 along = turn * math::Right, normal = turn * math::Up;
        // Ten along and a half against the normal are half the slab's length and thickness, which
        // puts the lower edge of its top face at (startX, 0).
        BoxCollider* ramp =
            Box("Ramp", Vector3(startX, 0, 0) + along * 10.0f - normal * 0.5f, {20, 1, 10});
        ramp->transform().SetRotation(turn);
    }

    CharacterController* player = nullptr;
};

TEST_F(CharacterControllerTest, FallsUntilGroundedAndReportsItsVelocity) {
    world.Step(kFrame);
    EXPECT_EQ(player->Move({0, -0.05f, 0}), CollisionFlags::None);
    EXPECT_FALSE(player->isGrounded());
    // Moving -0.05 in 1/60 s is -3 m/s.
    ExpectNear(player->velocity(), {0, -0.05f / kFrame, 0}, 1e-3f);
    Walk({0, 0, 0}, 5);
    EXPECT_TRUE(player->isGrounded());
    EXPECT_EQ(player->collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(position().y, 1 + player->skinWidth(), 0.01f);
    // Velocity comes from the motion achieved: the last request of -0.2 would be -12 m/s, but the
    // ground takes it all.
    EXPECT_NEAR(player->velocity().y, 0, 0.1f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

class SlopeTest : public CharacterControllerTest,
                  public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ClimbsSlopesWithinTheLimitOnly) {
    Ramp(GetParam().degrees, 2);
    // 200 frames ask for 10 m in x, 8 m of it past the ramp's foot at x = 2.
    Walk({0.05f, 0, 0}, 200);
    if (GetParam().climbs) {
        const float rise = (position().x - 2) * std::tan(GetParam().degrees * math::Deg2Rad);
        EXPECT_GT(position().x, 8);
        // The rounded bottom touches the slope uphill of its centre, so the mover stands a little
        // higher than rise plus half height; the tolerance covers that.
        EXPECT_NEAR(position().y, rise + 1, 0.35f);
        EXPECT_TRUE(player->isGrounded());
    } else {
        EXPECT_LT(position().x, 2.5f);
        EXPECT_LT(position().y, 1 + player->stepOffset() + 0.1f);
    }
}

// The slope limit has to lie between 40 and 60 degrees for these cases to pass.
INSTANTIATE_TEST_SUITE_P(Slopes, SlopeTest,
                         ::testing::Values(SlopeCase{20, true}, SlopeCase{40, true},
                                           SlopeCase{60, false}, SlopeCase{80, false}));

TEST_F(CharacterControllerTest, AWallStopsItAndItSlidesAlong) {
    Box("Wall", {3, 2, 0}, {1, 4, 40});
    Walk({0.05f, 0, 0}, 100);
    // The wall's near face is at 3 - 0.5 = 2.5, and the capsule's axis stops a radius and a skin
    // width short of it.
    EXPECT_NEAR(position().x, 2.5f - player->radius() - player->skinWidth(), 0.02f);
    // Below is set in the same move, so the Sides bit is masked out instead of compared whole.
    EXPECT_TRUE(Any(player->collisionFlags() & CollisionFlags::Sides));
    EXPECT_TRUE(player->isGrounded());

    const float x = position().x;
    Walk({0.05f, 0, 0.05f}, 60);
    EXPECT_NEAR(position().x, x, 0.01f);
    EXPECT_NEAR(position().z, 3, 0.05f) << "the motion along the wall is kept";
}

struct StepCase {
    float height;
    bool climbs;
};

class StepTest : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsUpToStepOffset) {
    const float h = GetParam().height;
    // The step's front face is at x = 2 and its top at h; 120 frames ask for 6 m, far enough to
    // end well on top.
    Box("Step", {7, h / 2, 0}, {10, h, 10});
    Walk({0.05f, 0, 0}, 120);
    if (GetParam().climbs) {
        EXPECT_GT(position().x, 4);
        EXPECT_NEAR(position().y, h + 1 + player->skinWidth(), 0.02f);
    } else {
        EXPECT_LT(position().x, 2);
        EXPECT_NEAR(position().y, 1 + player->skinWidth(), 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true},
                                           StepCase{0.45f, false}));

TEST_F(CharacterControllerTest, ACeilingStopsAJump) {
    // Settling first puts the head at 2 + skin, so the gap to the ceiling is known before the jump
    // of 1 m, which is more than fits.
    Walk({0, 0, 0}, 3);
    Box("Ceiling", {0, 2.7f, 0}, {4, 0.2f, 4});  // underside 0.6 above the head
    world.Step(kFrame);
    const CollisionFlags flags = player->Move({0, 1, 0});
    EXPECT_EQ(flags, CollisionFlags::Above);
    EXPECT_NEAR(position().y + 1, 2.6f - player->skinWidth(), 0.02f);
}

TEST_F(CharacterControllerTest, TriggersDoNotBlockIt) {
    Box("Zone", {2, 1, 0}, {1, 3, 3})->SetIsTrigger(true);
    Walk({0.05f, 0, 0}, 100);
    EXPECT_GT(position().x, 4.9f);
}

// The hit zones an animal carries below its mover overlap it; they neither push it through the
// ground nor stop it walking.
TEST_F(CharacterControllerTest, CollidersItCarriesBelowItDoNotPushOrBlockIt) {
    const Vector3 start = position();
    // Both boxes overlap the capsule, and the second reaches 0.8 below its centre. Being
    // kinematic, they are not pulled away by gravity.
    for (const Vector3 offset : {Vector3(0, 0.3f, 0), Vector3(0.4f, -0.5f, 0)}) {
        GameObject* part = Object("Part", start + offset);
        part->transform().SetParent(&player->transform(), true);
        part->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        part->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    // This one has no Rigidbody, so colliders carried without a body of their own are covered too.
    BoxCollider* own = Object("Static", start)->AddComponent<BoxCollider>();
    own->transform().SetParent(&player->transform(), true);
    Walk({0, 0, 0}, 10);
    EXPECT_NEAR(position().y, 1 + player->skinWidth(), 0.02f) << "pushed off its footing";
    Walk({0.05f, 0, 0}, 60);
    EXPECT_NEAR(position().x, start.x + 3, 0.05f) << "blocked by its own parts";
    EXPECT_NEAR(position().y, 1 + player->skinWidth(), 0.02f);
}

TEST_F(CharacterControllerTest, AMoverStartingInTheGroundIsPushedOut) {
    // The feet start 0.4 below the surface, and Walk presses down further while the mover is being
    // freed.
    player->transform().SetPosition({0, 0.6f, 0});
    Walk({0, 0, 0}, 2);
    EXPECT_NEAR(position().y, 1 + player->skinWidth(), 0.02f);
    EXPECT_TRUE(player->isGrounded());
}

TEST_F(CharacterControllerTest, ALowerHeightLetsItSink) {
    Walk({0, 0, 0}, 3);
    player->SetHeight(0.5f);  // the fallen player's view: shorter than its width, a ball
    Walk({0, 0, 0}, 10);
    // A capsule cannot be shorter than twice its radius, so the centre rests one radius above the
    // ground, not half of 0.5.
    EXPECT_NEAR(position().y, player->radius() + player->skinWidth(), 0.02f);
}

// Rolling ground sampled 1 m apart; the mover walks a circle across it.
TEST_F(CharacterControllerTest, StaysOnAHeightfieldWalkingOverIt) {
    const int n = 81;
    std::vector<float> heights(n * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights[z * n + x] = 2 * std::sin(x * 0.3f) * std::cos(z * 0.2f) + 3;
    // 81 samples span 80 m, centred on the origin. Heights lie between 1 and 5, above the flat
    // ground at 0, so downward rays meet the terrain first.
    Object("Terrain", {-40, 0, -40})
        ->AddComponent<TerrainCollider>()
        ->SetHeights(n, n, 1.0f, heights);
    player->transform().SetPosition({10, 8, 0});

    int grounded = 0, frames = 600;
    float lowest = INFINITY;
    for (int i = 0; i < frames; ++i) {
        // A step of 0.08 turning by 0.01 rad gives a circle of radius 8 m; 600 frames make 6 rad,
        // just short of a full turn.
        const float a = i * 0.01f;
        Walk({std::cos(a) * 0.08f, 0, std::sin(a) * 0.08f}, 1);
        grounded += player->isGrounded();
        RaycastHit ground;
        const Vector3 p = position();
        // The ray starts above the mover, so the player's layer is masked out to keep it from
        // hitting the capsule.
        ASSERT_TRUE(
            Physics::Raycast(p + Vector3(0, 20, 0), {0, -1, 0}, ground, 50, ~(1 << kPlayerLayer)));
        lowest = std::min(lowest, p.y - 1 - ground.point.y);
    }
    EXPECT_GT(lowest, -0.05f) << "the capsule's bottom never sank into the ground";
    // The first frames are spent falling about 4 m at 0.2 a frame, roughly 20 frames, which the
    // allowed tenth (60 frames) absorbs.
    EXPECT_GT(grounded, frames * 9 / 10);
}

TEST(CharacterControllerWithoutWorld, MovesFreely) {
    testing_support::TestWorld world;
    auto* mover = world.Create("Player")->AddComponent<CharacterController>();
    // Two frames are run because the first has no delta time; the second gives 0.25 s, so a move
    // of 1 reads as 4 m/s.
    world.Step(0.25, 2);
    mover->Move({1, -2, 3});
    ExpectNear(mover->transform().position(), {1, -2, 3}, 0);
    ExpectNear(mover->velocity(), {4, -8, 12}, 1e-5f);
    EXPECT_FALSE(mover->isGrounded());
}

TEST_F(CharacterControllerTest, AnInactiveControllerDoesNotMove) {
    player->SetEnabled(false);
    const Vector3 before = position();
    EXPECT_EQ(player->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(position(), before);
    EXPECT_TRUE(world.log().Contains("CharacterController.Move called on inactive controller"));
}

}  // namespace
}  // namespace physics_test
