/*
 * Checks when colliders enter and leave the physics world and which body they belong to, mostly by
 * casting a ray and seeing what it meets. Changes come from both sides: calls such as Destroy,
 * SetActive and SetParent, and scenes loaded from JSON, some with shapes that cannot be built.
 * Most changes must show in the next query without a step, but Destroy takes effect only once Step
 * has finished the frame. Bad shape data has to be logged and leave the object without a working
 * collider, while the scene still loads.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Looks along +z at x = y = 0 with a reach of 100, so the tests place their targets on that axis.
// A larger z starts the ray further along.
bool HitsAhead(float z = 0) {
    return Physics::Raycast({0, 0, z}, {0, 0, 1}, 100);
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveTheWorldAtTheEndOfTheFrame) {
    BoxCollider* box = Box("Crate", {0, 0, 10}, {1, 1, 1});
    box->gameObject().AddComponent<Rigidbody>()->SetUseGravity(false);
    Destroy(&box->gameObject());
    EXPECT_TRUE(HitsAhead()) << "still there during the frame";
    // Destroy only marks the object; Step also ends the frame, and that is when the collider goes.
    Step();
    EXPECT_FALSE(HitsAhead());

    BoxCollider* wall = Box("Wall", {0, 0, 10}, {1, 1, 1});
    // The immediate form has to show in the very next query. The steps that follow run the world
    // with the wall already gone.
    DestroyImmediate(&wall->gameObject());
    EXPECT_FALSE(HitsAhead());
    Step(3);
}

TEST_F(PhysicsTest, DeactivatingOrDisablingTakesAColliderOutUntilItReturns) {
    BoxCollider* box = Box("Wall", {0, 0, 10}, {1, 1, 1});
    box->gameObject().SetActive(false);
    EXPECT_FALSE(HitsAhead());
    box->gameObject().SetActive(true);
    EXPECT_TRUE(HitsAhead());
    box->SetEnabled(false);
    EXPECT_FALSE(HitsAhead());
    // A collider that is out of the world reports empty bounds instead of its last ones; the half
    // extents of 0.5 come back when it is enabled again.
    EXPECT_EQ(box->bounds().extents, Vector3(0));
    box->SetEnabled(true);
    EXPECT_TRUE(HitsAhead());
    ExpectNear(box->bounds().extents, {0.5f, 0.5f, 0.5f}, 1e-5f);
}

TEST_F(PhysicsTest, CollidersJoinAndLeaveTheirBody) {
    BoxCollider* box = Box("Crate", {0, 0, 10}, {1, 1, 1});
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* body = box->gameObject().AddComponent<Rigidbody>();
    // The collider was there first, so adding a body must take it over at once, without a step.
    EXPECT_EQ(box->attachedRigidbody(), body);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody.get(), body);

    Destroy(body);
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "the collider stays as scenery";
    EXPECT_FALSE(hit.rigidbody);
    // Read only after the body is gone, because the step that ended it may have let the crate fall
    // a little.
    const float y = box->transform().position().y;
    Step(10);
    EXPECT_EQ(box->transform().position().y, y) << "and no longer falls";
}

TEST_F(PhysicsTest, NestedBodiesKeepTheirOwnColliders) {
    GameObject* root = Object("Root", {0, 0, 10});
    auto* outer = root->AddComponent<Rigidbody>();
    // Kinematic bodies ignore gravity, so root and limb stay at z = 10, in the ray's path, through
    // the step below.
    outer->SetIsKinematic(true);
    GameObject* limb = Object("Limb");
    limb->transform().SetParent(&root->transform(), false);
    auto* sphere = limb->AddComponent<SphereCollider>();
    // With no body of its own yet, the limb's collider belongs to the nearest one above it.
    EXPECT_EQ(sphere->attachedRigidbody(), outer);
    auto* inner = limb->AddComponent<Rigidbody>();
    inner->SetIsKinematic(true);
    EXPECT_EQ(sphere->attachedRigidbody(), inner);
    // Rejoining the world looks for the body anew; it must find the limb's own again and not the
    // root's.
    limb->SetActive(false);
    limb->SetActive(true);
    EXPECT_EQ(sphere->attachedRigidbody(), inner);
    Destroy(inner);
    Step();
    // Once the inner body is gone the collider falls back to the outer one instead of turning into
    // scenery.
    EXPECT_EQ(sphere->attachedRigidbody(), outer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody.get(), outer);
}

TEST_F(PhysicsTest, ASceneLoadReplacesTheWorldsContents) {
    // This crate stands on the ray's path at z = 10, so if it outlived the load it would be a
    // fifth hit below.
    Box("Old", {0, 0, 10}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"name": "Wall", "layer": 3, "transform": {"position": [0, 0, 20]},
         "components": [{"type": "BoxCollider", "size": [4, 4, 2], "center": [0, 1, 0]}]},
        {"name": "Pole", "transform": {"position": [0, 0, 5]},
         "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1, "direction": 2},
                        {"type": "Rigidbody", "isKinematic": true, "mass": 3}]},
        {"name": "Zone", "transform": {"position": [0, 0, 30]},
         "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
        {"name": "Plate", "transform": {"position": [0, 0, 40]},
         "components": [{"type": "MeshCollider", "vertices": [[-1, -1, 0], [1, -1, 0], [0, 1, 0]],
                         "triangles": [0, 1, 2]}]},
        {"name": "Ground", "transform": {"position": [-2, -1, 0]},
         "components": [{"type": "TerrainCollider", "width": 2, "depth": 2, "cellSize": 4,
                         "heights": [0, 0, 0, 0]}]}
    ]})"));
    // Hits are expected nearest first: Pole at 4.5, Wall at 19, Zone at 28 and Plate at 40. The
    // trigger counts as a hit, while Ground lies flat at y = -1, below the ray, and does not.
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Pole");
    // Direction 2 lays the capsule along z, and its height includes the round ends: 5 - 1 / 2 =
    // 4.5.
    EXPECT_NEAR(hits[0].distance, 4.5f, 2e-3f);
    ASSERT_TRUE(hits[0].rigidbody);
    EXPECT_TRUE(hits[0].rigidbody->isKinematic());
    EXPECT_EQ(hits[0].rigidbody->mass(), 3);
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Wall");
    // Half the box's depth of 2 in front of z = 20. Its centre is raised by 1, but at 4 high it
    // still reaches from -1 to 3 and crosses the ray.
    EXPECT_NEAR(hits[1].distance, 19, 1e-3f);
    EXPECT_EQ(hits[1].collider->gameObject().layer(), 3);
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Zone");
    EXPECT_TRUE(hits[2].collider->isTrigger());
    EXPECT_EQ(hits[3].collider->gameObject().name(), "Plate");
    RaycastHit ground;
    // The grid extends from its object's position: 2 x 2 samples 4 apart cover x from -2 to 2 and
    // z from 0 to 4, so this ray comes down inside it.
    ASSERT_TRUE(Physics::Raycast({0, 5, 1}, {0, -1, 0}, ground));
    EXPECT_NEAR(ground.point.y, -1, 1e-3f);
    Step(5);
}

// The JSON is a single component, which the test pastes into a scene; the other text must then
// appear in the log.
struct BadShape {
    const char* json;
    const char* logged;
};

class BadShapeTest : public PhysicsTest, public ::testing::WithParamInterface<BadShape> {};

TEST_P(BadShapeTest, IsNamedInTheLogAndCollidesWithNothing) {
    // The load itself must succeed: a broken shape costs the object its collider, not the scene.
    ASSERT_TRUE(world.LoadSceneJson(std::string(R"({"objects": [{"name": "Broken",
        "transform": {"position": [0, 0, 5]}, "components": [)") +
                                    GetParam().json + "]}]}"));
    EXPECT_TRUE(world.log().Contains(GetParam().logged)) << GetParam().logged;
    EXPECT_FALSE(HitsAhead());
    Step(2);
}

// Each case breaks one rule. The 1 x 3 grid has the 3 heights it asks for, so only its width is
// wrong; index 2 is out of range because 2 vertices end at index 1.
INSTANTIATE_TEST_SUITE_P(
    Data, BadShapeTest,
    ::testing::Values(
        BadShape{R"({"type": "TerrainCollider", "width": 3, "depth": 3, "heights": [0, 0, 0]})",
                 "TerrainCollider on \"Broken\" has 3 heights for a grid of 3 x 3"},
        BadShape{R"({"type": "TerrainCollider", "width": 1, "depth": 3, "heights": [0, 0, 0]})",
                 "TerrainCollider on \"Broken\" has a grid of 1 x 3 samples"},
        BadShape{R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0]],
                     "triangles": [0, 1, 2]})",
                 "MeshCollider on \"Broken\" has an index beyond its 2 vertices"},
        BadShape{R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                     "triangles": [0, 1]})",
                 "MeshCollider on \"Broken\" has 2 indices, not a multiple of 3"},
        BadShape{R"({"type": "MeshCollider", "vertices": [[0, 0, 0]], "triangles": [0, -1, 0]})",
                 "triangle indices cannot be negative"}));

TEST_F(PhysicsTest, AnUnknownCapsuleDirectionIsLoggedAndTheOldOneKept) {
    auto* capsule = Object("Pole", {0, 0, 5})->AddComponent<CapsuleCollider>();
    capsule->SetDirection(3);
    EXPECT_TRUE(world.log().Contains(
        "CapsuleCollider on \"Pole\": direction 3 is not 0 (x), 1 (y) or 2 (z); it stays 1"));
    // The capsule keeps its default of 1, the y axis, and stays solid, so the ray at z = 5 still
    // meets it.
    EXPECT_EQ(capsule->direction(), 1);
    EXPECT_TRUE(HitsAhead());
}

TEST_F(PhysicsTest, CodeCanGiveTerrainAndMeshDataAfterAdding) {
    auto* terrain = Object("Ground", {-5, 0, -5})->AddComponent<TerrainCollider>();
    auto* mesh = Object("Plate", {0, 0, 10})->AddComponent<MeshCollider>();
    // Both colliders are enabled but have no shape yet, so nothing can be hit.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
    EXPECT_FALSE(HitsAhead());
    // Samples 10 apart starting at -5 cover x and z up to 5 at height 1. The ray from y = 5 meets
    // them after 4, within its reach of 10.
    terrain->SetHeights(2, 2, 10.0f, {1, 1, 1, 1});
    mesh->SetSharedMesh(std::make_shared<const TriangleMesh>(
        TriangleMesh{{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2}}));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
    EXPECT_TRUE(HitsAhead(1));
    // Having no data yet is a normal state, so neither collider may have complained in the log.
    EXPECT_TRUE(world.log().Lines().empty());
}

}  // namespace
}  // namespace physics_test
