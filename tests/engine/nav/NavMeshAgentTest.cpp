/*
 * Drives NavMeshAgents over baked levels and checks where they end up, how fast they move and
 * turn, and who controls the object's position. A usual test builds ground and obstacles, calls
 * Surface to bake them, adds an agent, gives it a destination and steps frames until it is still.
 * The order matters: obstacles have to exist before the bake, and a destination set before it
 * stays pending. While enabled, the agent holds its object on the mesh; when disabled, it drops
 * its path and leaves the object alone.
 */
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "tests/engine/nav/NavFixture.h"

namespace nav_test {
namespace {

// Heading in degrees: 0 faces +z and 90 faces +x. A half turn can come out as 180 or -180, so
// callers compare the absolute value.
float Yaw(const Transform& t) {
    return std::atan2(t.forward().x, t.forward().z) * math::Rad2Deg;
}

TEST_F(NavTest, UnreachableDestinationStopsAtTheNearestPoint) {
    Ground(40);
    // A closed pen around (20, 20): walls 0.4 m thick, inside faces 3 m from its centre.
    Box("North", {20, 1.5f, 23.2f}, {6.8f, 3, 0.4f});
    // Each wall is 6.8 m long and so reaches from 16.6 to 23.4, which makes the walls overlap at
    // the corners and leaves no gap to slip through.
    Box("South", {20, 1.5f, 16.8f}, {6.8f, 3, 0.4f});
    Box("East", {23.2f, 1.5f, 20}, {0.4f, 3, 6.8f});
    Box("West", {16.8f, 1.5f, 20}, {0.4f, 3, 6.8f});
    Surface();
    NavMeshAgent* agent = Agent({20, 0, 5});
    // The call succeeds although the goal can't be reached; only the path status tells the two
    // apart.
    ASSERT_TRUE(agent->SetDestination({20, 0, 20}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    RunUntilStill(agent);
    const Vector3 at = agent->transform().position();
    // The pen is a square, so the larger of the two offsets tells inside from outside: its outer
    // faces are 3.4 m from the centre. A straight distance would be larger near a corner.
    const float outside = std::max(std::abs(at.x - 20), std::abs(at.z - 20));
    EXPECT_GE(outside, 3.4f + 0.5f - 0.15f) << "outside the pen, an agent radius off its wall";
    EXPECT_LE(FlatDistance(at, {20, 0, 20}), 3.4f + 0.5f + 1) << "beside the pen, not far off";
    EXPECT_TRUE(agent->hasPath());
    // The distance is measured to the end of the partial path, not to the requested point inside
    // the pen.
    EXPECT_NEAR(agent->remainingDistance(), 0, 0.05f);
    world.Step(1.0 / 60, 30);
    EXPECT_EQ(agent->transform().position(), at) << "it stays there";
}

class StoppingTest : public NavTest, public ::testing::WithParamInterface<float> {};

TEST_P(StoppingTest, StopsWithinStoppingDistance) {
    Ground(40);
    Surface();
    NavMeshAgent* agent = Agent({5, 0, 20});
    agent->stoppingDistance = GetParam();
    ASSERT_TRUE(agent->SetDestination({30, 0, 20}));
    // The remaining distance is the full 30 - 5 = 25 m; the stopping distance is not taken off.
    EXPECT_NEAR(agent->remainingDistance(), 25, 0.1f);
    RunUntilStill(agent);
    const float left = FlatDistance(agent->transform().position(), {30, 0, 20});
    EXPECT_LE(left, GetParam() + 0.01f);
    // Together the bounds form a narrow window: for 4.5 the agent has to halt between 4.25 and
    // 4.51 m from the goal. For 0 this lower bound is negative and always holds.
    EXPECT_GE(left, GetParam() - 0.25f) << "it stops where it is close enough, not beyond";
    EXPECT_EQ(agent->velocity(), Vector3(0));
}

INSTANTIATE_TEST_SUITE_P(Distances, StoppingTest, ::testing::Values(0.0f, 1.0f, 4.5f));

TEST_F(NavTest, SpeedsUpBrakesAndTurnsAtItsRates) {
    Ground(60);
    Surface();
    NavMeshAgent* agent = Agent({30, 0, 30});
    agent->speed = 4;
    agent->acceleration = 2;
    agent->angularSpeed = 90;
    ASSERT_TRUE(agent->SetDestination({30, 0, 10}));  // behind it: it faces +z
    // Moving and turning start together: the agent picks up speed toward the goal while it still
    // faces away from it.
    world.Step(0.1, 5);
    EXPECT_NEAR(math::Magnitude(agent->velocity()), 1.0f, 0.05f) << "2 m/s² for 0.5 s";
    EXPECT_NEAR(std::abs(Yaw(agent->transform())), 45, 1) << "90°/s for 0.5 s";
    // Top speed takes 4 / 2 = 2 s and the half turn 180 / 90 = 2 s. After 3.5 s in all it has gone
    // about 4 + 1.5 * 4 = 10 m of 20, and braking needs only 4 m, so it still runs at full speed.
    world.Step(0.1, 30);
    EXPECT_NEAR(math::Magnitude(agent->velocity()), 4, 0.01f) << "top speed";
    EXPECT_NEAR(std::abs(Yaw(agent->transform())), 180, 0.5f) << "facing its motion";
    RunUntilStill(agent);
    EXPECT_LT(FlatDistance(agent->transform().position(), {30, 0, 10}), 0.05f);
}

TEST_F(NavTest, IsStoppedBrakesAndKeepsThePath) {
    Ground(40);
    Surface();
    NavMeshAgent* agent = Agent({5, 0, 20});
    agent->acceleration = 10;
    ASSERT_TRUE(agent->SetDestination({35, 0, 20}));
    world.Step(1.0 / 60, 60);
    agent->isStopped = true;
    // One second is enough to brake from any speed up to 10 m/s at this rate. The position is read
    // after that, so the exact comparison below sees no remaining roll.
    world.Step(1.0 / 60, 60);
    const Vector3 held = agent->transform().position();
    world.Step(1.0 / 60, 30);
    EXPECT_EQ(agent->transform().position(), held);
    EXPECT_TRUE(agent->hasPath());
    // No new destination is given: the kept path has to be enough to go on.
    agent->isStopped = false;
    RunUntilStill(agent);
    EXPECT_LT(FlatDistance(agent->transform().position(), {35, 0, 20}), 0.05f);
}

TEST_F(NavTest, TimeScaleZeroHaltsTheAgent) {
    Ground(40);
    Surface();
    NavMeshAgent* agent = Agent({5, 0, 20});
    ASSERT_TRUE(agent->SetDestination({35, 0, 20}));
    world.Step(1.0 / 60, 30);
    const Vector3 before = agent->transform().position();
    const Quaternion facing = agent->transform().rotation();
    Time::SetTimeScale(0);
    // Frames still run here, but with no game time, so position and rotation must match exactly.
    world.Step(1.0 / 60, 120);
    EXPECT_EQ(agent->transform().position(), before);
    EXPECT_EQ(agent->transform().rotation(), facing);
    Time::SetTimeScale(1);
    world.Step(1.0 / 60, 30);
    // The bound on x shows that the agent picks up its path again once time runs.
    EXPECT_GT(agent->transform().position().x, before.x + 0.5f);
}

TEST_F(NavTest, DisabledAgentLeavesTheObjectToTheCharacterController) {
    // The ground climbs 0.05 m per metre of x, so the height at the agent's x = 10 is 0.5.
    Ground(40, [](float x, float) { return x * 0.05f; });
    Surface();
    NavMeshAgent* agent = Agent({10, 0.5f, 20});
    auto* mover = agent->gameObject().AddComponent<CharacterController>();
    mover->SetCenter({0, 1.05f, 0});
    ASSERT_TRUE(agent->SetDestination({30, 0, 20}));
    world.Step(1.0 / 60, 60);

    agent->SetEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    const Vector3 from = agent->transform().position();
    for (int frame = 0; frame < 60; ++frame) {
        // 60 frames of 0.05 m add up to the 3 m expected below. An agent still in control would
        // pull the object toward +x instead.
        mover->Move({0, -0.1f, 0.05f});  // walks toward +z under gravity
        world.Step();
    }
    const Vector3 walked = agent->transform().position();
    EXPECT_NEAR(walked.z - from.z, 3, 0.1f) << "the agent no longer pulls it back";
    EXPECT_NEAR(walked.x, from.x, 0.05f);

    agent->transform().SetPosition(walked + Vector3(0, 2, 0));  // lifted, off the mesh
    world.Step(1.0 / 60, 10);
    EXPECT_NEAR(agent->transform().position().y, walked.y + 2, 1e-4f) << "disabled: not snapped";

    // Enabling places the object on the mesh at once: the position is read without a frame in
    // between.
    agent->SetEnabled(true);
    const Vector3 snapped = agent->transform().position();
    EXPECT_NEAR(snapped.x, walked.x, 0.05f);
    EXPECT_NEAR(snapped.z, walked.z, 0.05f);
    EXPECT_NEAR(snapped.y, walked.x * 0.05f, 0.2f) << "back on the ground where it now is";
    // Disabling dropped the old path, so a new destination is needed.
    ASSERT_TRUE(agent->SetDestination({30, 0, 30}));
    RunUntilStill(agent);
    EXPECT_LT(FlatDistance(agent->transform().position(), {30, 0, 30}), 0.05f);
}

struct OffMeshCase {
    const char* where;
    Vector3 placed;
    Vector3 expected;  // where on the mesh it should land (x, z; y on the ground)
    float tolerance;
};

// Runs the same level once for each starting place in the list below.
class OffMeshTest : public NavTest, public ::testing::WithParamInterface<OffMeshCase> {};

TEST_P(OffMeshTest, PointOffTheMeshSnapsToTheNearestPoint) {
    Ground(40);
    Box("Rock", {20, 1.5f, 20}, {4, 3, 4});
    Surface();
    NavMeshAgent* agent = Agent(GetParam().placed);
    // One frame is enough for the agent to be placed; it needs no destination for that.
    world.Step();
    EXPECT_TRUE(agent->isOnNavMesh());
    const Vector3 at = agent->transform().position();
    EXPECT_LT(FlatDistance(at, GetParam().expected), GetParam().tolerance)
        << GetParam().where << ": at " << at.x << ", " << at.z;
    EXPECT_NEAR(at.y, GetParam().expected.y, 0.15f) << GetParam().where;
    EXPECT_TRUE(OnMesh(at, 0.05f)) << GetParam().where;
}

// The rock's near face is at z = 20 - 2 = 18, and an agent radius of 0.5 m puts the mesh border at
// about 17.5, so a start at 17.6 is just inside the blocked strip. The tolerances are wider at
// borders, where the baked edge is less exact than open ground.
INSTANTIATE_TEST_SUITE_P(
    Places, OffMeshTest,
    ::testing::Values(OffMeshCase{"above the ground", {8, 3, 8}, {8, 0, 8}, 0.05f},
                      OffMeshCase{"beyond the edge", {-3, 0, 10}, {0.75f, 0, 10}, 0.3f},
                      OffMeshCase{"in the rock's side", {20, 0.5f, 17.6f}, {20, 0, 17.5f}, 0.35f}));

TEST_F(NavTest, ObjectMovedWhileEnabledIsTakenBackOntoTheMesh) {
    Ground(40);
    Surface();
    NavMeshAgent* agent = Agent({10, 0, 10});
    ASSERT_TRUE(agent->SetDestination({30, 0, 10}));
    world.Step(1.0 / 60, 10);
    // 5 m up and 20 m to the side: the agent accepts the new x and z, and corrects the height to
    // the ground there.
    agent->transform().SetPosition({10, 5, 30});
    world.Step();
    const Vector3 at = agent->transform().position();
    EXPECT_NEAR(at.y, 0, 0.15f);
    EXPECT_LT(FlatDistance(at, {10, 0, 30}), 0.2f);
    RunUntilStill(agent);
    EXPECT_LT(FlatDistance(agent->transform().position(), {30, 0, 10}), 0.05f)
        << "and goes on to its destination from there";
}

TEST_F(NavTest, DestinationSetBeforeTheBakeWaits) {
    Ground(40);
    NavMeshAgent* agent = Agent({5, 0, 5});
    ASSERT_TRUE(agent->SetDestination({15, 0, 5}));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    // Surface also steps the frame that bakes the mesh, and the waiting destination gets its path
    // within that same call.
    Surface();
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    RunUntilStill(agent);
    EXPECT_LT(FlatDistance(agent->transform().position(), {15, 0, 5}), 0.05f);
}

TEST_F(NavTest, DisabledAgentRefusesADestination) {
    Ground(20);
    Surface();
    NavMeshAgent* agent = Agent({5, 0, 5});
    agent->SetEnabled(false);
    // The refusal shows in both the return value and the log, where the message names the object.
    EXPECT_FALSE(agent->SetDestination({10, 0, 10}));
    EXPECT_TRUE(world.log().Contains(
        "NavMeshAgent on \"Animal\": SetDestination can only be called on an active agent"));
}

}  // namespace
}  // namespace nav_test
