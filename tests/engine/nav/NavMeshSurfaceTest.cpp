/*
 * Checks what a NavMeshSurface bakes from a level of colliders, and how paths and agents behave on
 * the result. Ground and obstacles come first, because the surface bakes in the frame that starts
 * it and keeps that mesh until Bake() is called. Tests that change a setting for the first bake
 * create the surface by hand, since Surface() steps the world at once. Mesh() dereferences the
 * surface's mesh, so it may be used only after a bake that found ground.
 */
#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/nav/NavFixture.h"

namespace nav_test {
namespace {

TEST_F(NavTest, PathGoesAroundABoxAndItsInsideIsNotGround) {
    Ground(40);
    Box("Rock", {20, 1.5f, 20}, {10, 3, 4});
    Surface();
    ASSERT_TRUE(surface->navMesh());

    const NavMeshPath path = Mesh().CalculatePath({20, 0, 10}, {20, 0, 30});
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, end and at least one turn between them.
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the rock";
    for (const Vector3& c : path.corners) {
        if (std::abs(c.z - 20) < 2) {
            // The rock reaches 5 m to either side of x = 20 and the mesh keeps a margin for the
            // agent, so a corner beside it lies at x 14.6 or less, or 25.4 or more.
            EXPECT_GE(std::abs(c.x - 20), 5 + 0.4f) << "corner at x " << c.x;
        }
    }
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i)
        length += math::Distance(path.corners[i - 1], path.corners[i]);
    // Turning 5.4 m to the side and 2.4 m before and behind the middle takes about 9.3 + 4.8 + 9.3
    // = 23.4 m, so 21 leaves some slack.
    EXPECT_GT(length, 20 + 1) << "longer than the blocked straight line";
    // The nearest edge of the rock is 2 m from its middle, beyond the 1 m searched.
    EXPECT_FALSE(Mesh().SamplePosition({20, 0, 20}, 1)) << "ground under the rock";
}

TEST_F(NavTest, AgentWalksAroundTheBoxOnTheGround) {
    Ground(40, [](float x, float) { return x * 0.1f; });
    // The ground is 2 m high at x = 20, so a box 3 m tall centred at 3.5 stands on it there.
    Box("Rock", {20, 3.5f, 20}, {10, 3, 4});
    Surface();
    NavMeshAgent* agent = Agent({20, 2, 10});
    ASSERT_TRUE(agent->SetDestination({20, 2, 30}));
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Step();
        const Vector3 p = agent->transform().position();
        // Widens the rock's half sizes by 0.45 m, so the agent's centre must keep its distance and
        // not merely stay outside the box.
        const bool besideRock = std::abs(p.z - 20) < 2 + 0.45f && std::abs(p.x - 20) < 5 + 0.45f;
        ASSERT_FALSE(besideRock) << "walked into the rock at " << p.x << ", " << p.z;
        ASSERT_NEAR(p.y, p.x * 0.1f, 0.25f) << "off the ground at x " << p.x;
    }
    // Measured without height, as the y of 0 given here is not the ground's 2 m.
    EXPECT_LT(FlatDistance(agent->transform().position(), {20, 0, 30}), 0.05f);
}

struct SlopeCase {
    float degrees;
    float maxSlope;
    bool walkable;
};

class SlopeTest : public NavTest, public ::testing::WithParamInterface<SlopeCase> {};

// Flat ground to z = 10, a ramp to z = 20, a plateau beyond.
TEST_P(SlopeTest, RampIsWalkableOnlyUpToTheMaxSlope) {
    // Metres climbed per metre of z: at 40 degrees about 0.84, which puts the plateau at 8.4 m.
    const float rise = std::tan(GetParam().degrees * math::Deg2Rad);
    Ground(30, [rise](float, float z) { return std::clamp(z - 10, 0.0f, 10.0f) * rise; });
    surface = world.Create("NavMesh")->AddComponent<NavMeshSurface>();
    // Must be set before the step below, which bakes.
    surface->maxSlope = GetParam().maxSlope;
    world.Step();
    ASSERT_TRUE(surface->navMesh());

    // Both ends are ground in every case. Too steep a ramp only cuts the link between them, so the
    // path ends partway and is partial.
    const NavMeshPath path = Mesh().CalculatePath({15, 0, 5}, {15, 10 * rise, 25});
    EXPECT_EQ(path.status, GetParam().walkable ? NavMeshPathStatus::PathComplete
                                               : NavMeshPathStatus::PathPartial);
    // Voxels sit the mesh up to a cell's rise above sloping ground.
    const float above = 0.3f * rise + 0.3f;
    // The ramp's middle is 5 m from flat ground on either side, while the widest tolerance, at 60
    // degrees, is about 0.82 m, so only the ramp itself can answer.
    EXPECT_EQ(OnMesh({15, 5 * rise, 15}, above), GetParam().walkable) << "middle of the ramp";
    EXPECT_TRUE(OnMesh({15, 10 * rise, 25}, 0.3f)) << "the plateau is ground either way";
}

// The two 40 degree ramps differ only in the limit, which shows that the setting decides and not
// the angle alone.
INSTANTIATE_TEST_SUITE_P(Ramps, SlopeTest,
                         ::testing::Values(SlopeCase{30, 45, true}, SlopeCase{40, 50, true},
                                           SlopeCase{40, 35, false}, SlopeCase{60, 45, false}));

enum class Kind { Static, Kinematic, Dynamic, Trigger, Sphere, Capsule };

struct ObstacleCase {
    Kind kind;
    bool carves;
};

class ObstacleTest : public NavTest, public ::testing::WithParamInterface<ObstacleCase> {};

// Only what stands still cuts the mesh: a dynamic body moves away, a trigger is not solid.
TEST_P(ObstacleTest, StandingCollidersCarveTheMesh) {
    Ground(20);
    GameObject* go = world.Create("Obstacle");
    go->transform().SetPosition({10, 1, 10});
    switch (GetParam().kind) {
        case Kind::Sphere:
            go->AddComponent<SphereCollider>()->SetRadius(2);
            break;
        case Kind::Capsule: {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(1.5f);
            capsule->SetHeight(6);
            break;
        }
        // Static, Kinematic, Dynamic and Trigger share this box; the lines below set them apart.
        default:
            go->AddComponent<BoxCollider>()->SetSize({3, 3, 3});
    }
    if (GetParam().kind == Kind::Trigger) go->GetComponent<BoxCollider>()->SetIsTrigger(true);
    if (GetParam().kind == Kind::Kinematic || GetParam().kind == Kind::Dynamic) {
        auto* body = go->AddComponent<Rigidbody>();
        body->SetIsKinematic(GetParam().kind == Kind::Kinematic);
        // Keeps a dynamic body from falling before the bake, so the ground under it is whole
        // because of its kind and not because it left.
        body->SetUseGravity(false);
    }
    Surface();
    // Even the narrowest obstacle covers 1.5 m around this point, so a 0.5 m search cannot reach
    // ground beside it.
    EXPECT_EQ(!OnMesh({10, 0, 10}, 0.5f), GetParam().carves);
    EXPECT_TRUE(OnMesh({3, 0, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ObstacleTest,
    ::testing::Values(ObstacleCase{Kind::Static, true}, ObstacleCase{Kind::Kinematic, true},
                      ObstacleCase{Kind::Dynamic, false}, ObstacleCase{Kind::Trigger, false},
                      ObstacleCase{Kind::Sphere, true}, ObstacleCase{Kind::Capsule, true}));

TEST_F(NavTest, BakeFollowsTheSceneAsItIsNow) {
    Ground(20);
    Surface();
    EXPECT_TRUE(OnMesh({10, 0, 10}));
    Box("Crate", {10, 1, 10}, {3, 2, 3});
    EXPECT_TRUE(OnMesh({10, 0, 10})) << "the old mesh stays until the next bake";
    ASSERT_TRUE(surface->Bake());
    EXPECT_FALSE(OnMesh({10, 0, 10}, 0.5f));
}

TEST_F(NavTest, OnlyAnIdenticalBakeTakesAKeptMesh) {
    Ground(20);
    Surface();
    // Holding the first mesh keeps it alive, so a later mesh cannot reuse its address and pass for
    // the same one.
    const std::shared_ptr<const NavMesh> first = surface->navMesh();
    ASSERT_TRUE(surface->Bake());
    EXPECT_EQ(surface->navMesh(), first) << "the same ground and settings";
    surface->cellSize = 0.25f;
    ASSERT_TRUE(surface->Bake());
    EXPECT_NE(surface->navMesh(), first) << "another cell size";
    // Back to the first bake's value, which leaves the crate as the one difference.
    surface->cellSize = 0.3f;
    Box("Crate", {10, 1, 10}, {3, 2, 3});
    ASSERT_TRUE(surface->Bake());
    EXPECT_NE(surface->navMesh(), first) << "a new obstacle";
    EXPECT_FALSE(OnMesh({10, 0, 10}, 0.5f));
}

TEST_F(NavTest, NothingWalkableGivesNoMeshAndSaysSo) {
    // The top is level but 1 m wide, too narrow to leave ground once its edges are kept clear.
    Box("Pillar", {0, 5, 0}, {1, 10, 1});
    Surface();
    EXPECT_FALSE(surface->navMesh());
    EXPECT_TRUE(world.log().Contains(
        "NavMeshSurface on \"NavMesh\" found no walkable ground; agents stay where they are"));
}

TEST_F(NavTest, ScenesAuthorSurfacesAndAgents) {
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"name": "Ground", "components": [{"type": "TerrainCollider", "width": 11, "depth": 11,
          "cellSize": 2, "heights": [)" +
                                    [] {
                                        std::string zeros;
                                        // 11 x 11 samples need 121 heights, with a comma before
                                        // each but the first. At a cell size of 2 the ground is 20
                                        // m wide.
                                        for (int i = 0; i < 121; ++i) zeros += i ? ",0" : "0";
                                        return zeros;
                                    }() +
                                    R"(]}]},
        {"name": "NavMesh", "components": [{"type": "NavMeshSurface", "agentRadius": 1.5,
          "agentHeight": 3, "maxClimb": 0.6, "maxSlope": 30, "cellSize": 0.25}]},
        {"name": "Wolf", "transform": {"position": [10, 0, 10]},
         "components": [{"type": "NavMeshAgent", "speed": 7, "angularSpeed": 360,
          "acceleration": 20, "stoppingDistance": 1.5, "autoBraking": false}]}]})"));
    world.Step();
    GameObject* wolf = world.engine().activeScene().FindPath("Wolf");
    ASSERT_TRUE(wolf);
    const auto* agent = wolf->GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent->speed, 7);
    EXPECT_EQ(agent->angularSpeed, 360);
    EXPECT_EQ(agent->acceleration, 20);
    EXPECT_EQ(agent->stoppingDistance, 1.5f);
    EXPECT_FALSE(agent->autoBraking);
    // The scene made this surface, so the fixture's pointer must be set by hand before OnMesh()
    // can use it.
    surface = NavMeshSurface::active();
    ASSERT_TRUE(surface && surface->navMesh()) << "baked when the scene started";
    const NavMeshBuildSettings s = surface->settings();
    EXPECT_EQ(s.agentRadius, 1.5f);
    EXPECT_EQ(s.agentHeight, 3);
    EXPECT_EQ(s.maxClimb, 0.6f);
    EXPECT_EQ(s.maxSlope, 30);
    EXPECT_EQ(s.cellSize, 0.25f);
    // The search reaches x = 0.9 at most, while an agent radius of 1.5 keeps the mesh that far
    // from the edge at x = 0.
    EXPECT_FALSE(OnMesh({0.5f, 0, 10}, 0.4f)) << "the mesh keeps the wider agent off the edge";
    EXPECT_TRUE(agent->isOnNavMesh());
}

}  // namespace
}  // namespace nav_test
