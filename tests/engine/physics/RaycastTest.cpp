/*
 * Casts rays and segments through the static Physics queries at colliders of known size and place,
 * and compares the hits with values worked out by hand. Tests on the fixture get a world of their
 * own whose one step ran before any collider was added, and they never step again, so the queries
 * themselves must pick up new, moved and resized colliders. Two parameterised suites build a
 * target from a table row: one checks the point, normal and distance per shape, the other holds
 * flat faces to a far tighter normal. The remaining tests cover filtering, ordering, bodies with
 * child colliders, and queries with no physics world.
 */
#include <functional>
#include <memory>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// A square of two triangles in the local z = 0 plane, 2 m wide.
std::shared_ptr<const TriangleMesh> Quad() {
    // The triangles share the diagonal from (-1, -1) to (1, 1), so a ray through the centre runs
    // along their common edge, while one at (0.5, 0.2) falls clearly inside the first triangle.
    return std::make_shared<const TriangleMesh>(
        TriangleMesh{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3}});
}

struct ShapeCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits or underscores, as gtest demands.
    const char* name;
    // Runs inside the test body on a fresh object, so colliders and meshes are made per test and
    // not while the table is being set up.
    std::function<void(GameObject&)> build;  // the object starts at (0, 0, 10)
    Vector3 origin;
    Vector3 direction;
    Vector3 point;
    Vector3 normal;
};

// The fixture supplies the world and the parameter interface supplies the row; its two bases are
// what let TEST_P use both Object() and GetParam().
class ShapeRaycastTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeRaycastTest, HitsAtTheSurfaceWithItsNormal) {
    const ShapeCase& c = GetParam();
    GameObject* target = Object("Target", {0, 0, 10});
    c.build(*target);

    RaycastHit hit;
    // A miss has to end the test here, because the lines below read hit.collider and
    // hit.transform.
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
    ExpectNear(hit.point, c.point, 2e-3f);
    ExpectNear(hit.normal, c.normal, 2e-3f);
    EXPECT_NEAR(hit.distance, glm::distance(c.origin, c.point), 2e-3f);
    // With no Rigidbody on the target, the hit's transform is the collider's own;
    // HitsOnABodysChildrenNameTheChildAndTheBody covers the case where it is the body's instead.
    EXPECT_EQ(hit.transform.get(), &target->transform());
    EXPECT_EQ(hit.collider->gameObject().name(), "Target");
}

// The ray passes 0.9 - 0.5 = 0.4 above the cap's centre, so it meets the surface sqrt(0.25 - 0.16)
// = 0.3 in front of it. The normal there is (0, 0.4, -0.3) / 0.5 = (0, 0.8, -0.6). CapsuleCap uses
// this value as the z of the hit point.
const float kCapX = 10 - 0.3f;  // where a ray at height 0.9 meets a cap of radius 0.5 at y 0.5

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRaycastTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [](GameObject& g) {
                      // Three different edge lengths show which one counts: half the z size is 3,
                      // so the near face is at 10 - 3 = 7.
                      g.AddComponent<BoxCollider>()->SetSize({2, 4, 6});
                  },
                  {0, 0, 0},
                  {0, 0, 1},
                  {0, 0, 7},
                  {0, 0, -1}},
        ShapeCase{"BoxTurned",
                  [](GameObject& g) {
                      // The quarter turn swings the 4 m side onto the x axis and leaves a 1 m side
                      // facing the ray, so the hit is at 9.5. Ignoring the rotation would give 10
                      // - 2 = 8.
                      g.transform().SetRotation(math::Euler(0, 90, 0));
                      g.AddComponent<BoxCollider>()->SetSize({1, 1, 4});
                  },
                  {0, 0, 0},
                  {0, 0, 1},
                  {0, 0, 9.5f},
                  {0, 0, -1}},
        ShapeCase{"BoxCentredAndScaled",
                  [](GameObject& g) {
                      // The scale acts on the centre offset as well as the size: the centre rises
                      // to y = 2, the half height doubles from 0.5 to 1, and the top lies at 3.
                      g.transform().SetLocalScale({2, 2, 2});
                      auto* box = g.AddComponent<BoxCollider>();
                      box->SetCenter({0, 1, 0});
                  },
                  {0, 10, 10},
                  {0, -1, 0},
                  {0, 3, 10},
                  {0, 1, 0}},
        ShapeCase{"Sphere",
                  [](GameObject& g) { g.AddComponent<SphereCollider>(); },
                  {0, 0, 0},
                  {0, 0, 1},
                  {0, 0, 9.5f},
                  {0, 0, -1}},
        ShapeCase{"SphereTakesTheLargestScale",
                  [](GameObject& g) {
                      // The sphere stays round and takes the largest axis scale, here y: the
                      // radius becomes 0.5 * 3 = 1.5 and the hit is at 8.5, although the ray runs
                      // along z, where the scale is 1.
                      g.transform().SetLocalScale({1, 3, 1});
                      g.AddComponent<SphereCollider>();
                  },
                  {0, 0, 0},
                  {0, 0, 1},
                  {0, 0, 8.5f},
                  {0, 0, -1}},
        ShapeCase{"CapsuleSide",
                  [](GameObject& g) { g.AddComponent<CapsuleCollider>(); },
                  {0, 0, 0},
                  {0, 0, 1},
                  {0, 0, 9.5f},
                  {0, 0, -1}},
        ShapeCase{"CapsuleCap",
                  [](GameObject& g) { g.AddComponent<CapsuleCollider>(); },
                  {0, 0.9f, 0},
                  {0, 0, 1},
                  {0, 0.9f, kCapX},
                  {0, 0.8f, -0.6f}},
        ShapeCase{"CapsuleAlongX",
                  [](GameObject& g) {
                      auto* capsule = g.AddComponent<CapsuleCollider>();
                      // Axis 0 is x. The height of 4 includes both round ends, so the tip is at x
                      // = 4 / 2 = 2; caps added on top of the height would put it at 2.5.
                      capsule->SetDirection(0);
                      capsule->SetHeight(4);
                  },
                  {10, 0, 10},
                  {-1, 0, 0},
                  {2, 0, 10},
                  {1, 0, 0}},
        ShapeCase{"MeshFront",
                  [](GameObject& g) { g.AddComponent<MeshCollider>()->SetSharedMesh(Quad()); },
                  {0.5f, 0.2f, 0},
                  {0, 0, 1},
                  {0.5f, 0.2f, 10},
                  {0, 0, -1}},
        ShapeCase{"MeshBackIsHitToo",
                  [](GameObject& g) { g.AddComponent<MeshCollider>()->SetSharedMesh(Quad()); },
                  {0.5f, 0.2f, 20},
                  {0, 0, -1},
                  {0.5f, 0.2f, 10},
                  {0, 0, 1}},
        ShapeCase{"MeshScaled",
                  [](GameObject& g) {
                      // The ray at x = 2.5 would pass the unscaled quad, whose edge is at 1, and
                      // hits only because the edge moves out to 3.
                      g.transform().SetLocalScale({3, 3, 3});
                      g.AddComponent<MeshCollider>()->SetSharedMesh(Quad());
                  },
                  {2.5f, 0, 0},
                  {0, 0, 1},
                  {2.5f, 0, 10},
                  {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// One cell, 10 m square, raised only at its far corner: the diagonal it is split along decides
// whether the point (7.5, 2.5) of the cell lies on the raised triangle.
TEST_F(PhysicsTest, TerrainSplitsCellsAlongTheRisingDiagonal) {
    auto* terrain = Object("Ground", {-5, 1, -5})->AddComponent<TerrainCollider>();
    // With the object at (-5, 1, -5), the world point (2.5, -2.5) is (7.5, 2.5) in the cell. Split
    // from the low corner to the raised one, the triangle there climbs from 0 to 10 along z, so
    // its height is 2.5, plus 1 for the object. The other diagonal would leave this point at
    // height 0.
    terrain->SetHeights(2, 2, 10.0f, {0, 0, 0, 10});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2.5f, 50, -2.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1 + 2.5f, 1e-3f);
    EXPECT_EQ(hit.collider.get(), terrain);
    // The mirrored point (2.5, 7.5) lies on the cell's other triangle, which climbs along x, so it
    // too gives 2.5.
    ASSERT_TRUE(Physics::Raycast({-2.5f, 50, 2.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1 + 2.5f, 1e-3f);
    // Cell point (9, 9) is on the split diagonal itself, nine tenths of the way up to 10. The
    // other split would give 9 + 9 - 10 = 8.
    ASSERT_TRUE(Physics::Raycast({4, 50, 4}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1 + 9, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({6, 50, 0}, {0, -1, 0}, 100)) << "beyond the grid";
}

TEST_F(PhysicsTest, TerrainHeightsScaleWithTheTransform) {
    GameObject* ground = Object("Ground", {0, 0, 0});
    ground->transform().SetLocalScale({2, 3, 2});
    // Only the middle sample of the 3 by 3 grid is raised. It sits at local (1, 1), which the
    // scale moves to world (2, 2), and its height of 1 becomes 3.
    ground->AddComponent<TerrainCollider>()->SetHeights(3, 3, 1.0f, {0, 0, 0, 0, 1, 0, 0, 0, 0});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 50, 2}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3, 1e-3f);
}

// The ballistics code enters an object and later casts from inside it.
TEST_F(PhysicsTest, RaysFromInsideConvexShapesPassThroughThem) {
    Box("Box", {0, 0, 0}, {2, 2, 2});
    Object("Sphere", {10, 0, 0})->AddComponent<SphereCollider>();
    Object("Capsule", {20, 0, 0})->AddComponent<CapsuleCollider>();
    Object("Character", {30, 0, 0})->AddComponent<CharacterController>();
    // The rays start 0.3 above each centre, inside the shape but off its middle. With the starting
    // shape skipped there is nothing else along +z yet.
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) {
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast({x, 0.3f, 0}, {0, 0, 1}, hit, 50)) << "from inside at " << x;
    }
    // Added only after the loop, since the ray at x = 0 would otherwise hit it. It shows that the
    // shape around the origin is passed over without ending the search.
    Box("Beyond", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.3f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Beyond");
}

TEST_F(PhysicsTest, DirectionNeedNotBeUnitAndMaxDistanceIsHonoured) {
    Box("Wall", {0, 0, 10}, {2, 2, 1});
    RaycastHit hit;
    // The distance is in metres along the ray, not in multiples of the direction: the wall's face
    // is at 10 - 0.5 = 9.5, where a parameter along a vector of length 25 would read 0.38.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 25}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // The two limits lie 0.1 either side of the face at 9.5, so the range must be measured to the
    // surface and not to the wall's centre at 10.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.4f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.6f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit)) << "away from it";
    // The segment comes from the far side, so it meets the face at 10 + 0.5 = 10.5.
    ASSERT_TRUE(Physics::Linecast({0, 0, 20}, {0, 0, 0}, hit));
    EXPECT_NEAR(hit.point.z, 10.5f, 1e-4f);
}

TEST_F(PhysicsTest, LayerMaskSkipsLayersAndTheDefaultSkipsIgnoreRaycast) {
    BoxCollider* near = Box("Near", {0, 0, 5}, {2, 2, 1});
    near->gameObject().SetLayer(8);
    Box("Far", {0, 0, 10}, {2, 2, 1});

    RaycastHit hit;
    // The mask has one bit per layer number. Clearing bit 8 lets the ray through the nearer box,
    // and passing bit 8 alone in the next query finds that box again.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, ~(1 << 8)));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, 1 << 8));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");

    // The next query passes no mask, so the nearer box is skipped by the default one; naming
    // AllLayers brings it back.
    near->gameObject().SetLayer(Physics::kIgnoreRaycastLayer);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
}

TEST_F(PhysicsTest, TriggersAreHitUnlessTheQueryOrTheWorldSettingIgnoresThem) {
    Box("Trigger", {0, 0, 5}, {2, 2, 1})->SetIsTrigger(true);
    Box("Wall", {0, 0, 10}, {2, 2, 1});
    // Returns the name of the nearest hit. The collider is read without looking at the query's
    // result, so something must be hit in each case; the solid wall behind the trigger sees to
    // that.
    auto first = [](QueryTriggerInteraction q) {
        RaycastHit hit;
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, Physics::DefaultRaycastLayers, q);
        return hit.collider->gameObject().name();
    };
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Trigger");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Wall");
    // The world setting decides only for UseGlobal. Collide still finds the trigger afterwards,
    // and RaycastAll, called without the argument, follows the setting and reports the wall alone.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Wall");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Trigger");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 1u);
}

TEST_F(PhysicsTest, MovedTransformsAreSeenByTheNextCastWithoutAStep) {
    GameObject* parent = Object("Parent", {0, 0, 0});
    BoxCollider* box = Box("Box", {0, 0, 10}, {2, 2, 2});
    box->transform().SetParent(&parent->transform());

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    // No step runs between a change and the next cast. The near face is one metre before the
    // centre, so the distance goes from 9 to 19.
    box->transform().SetPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19, 1e-4f);
    // Only the parent moves, yet the child's collider must follow: its centre goes to 5 + 20 = 25
    // and the face to 24.
    parent->transform().SetPosition({0, 0, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 24, 1e-4f);
    // The child's local z of 20 doubles to 40 and its half depth from 1 to 2, which puts the face
    // at 5 + 40 - 2 = 43.
    parent->transform().SetLocalScale({1, 1, 2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5 + 40 - 2, 1e-3f) << "scaled about the parent, then resized";
    // A new size has to reach the query too: the half depth is 2, doubled by the parent's scale to
    // 4, so the face is at 41.
    box->SetSize({2, 2, 4});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5 + 40 - 4, 1e-3f);
}

// The colliders are created out of order, so the result can't be sorted by creation. Aside spans x
// from 4 to 6 and is missed by a ray along the z axis.
TEST_F(PhysicsTest, RaycastAllReportsEachColliderOnceNearestFirst) {
    Box("C", {0, 0, 15}, {2, 2, 1});
    Box("A", {0, 0, 5}, {2, 2, 1});
    Box("Aside", {5, 0, 10}, {2, 2, 1});
    Object("B", {0, 0, 10})->AddComponent<SphereCollider>();
    // Both faces of a mesh lie on the ray; only the nearer one is reported.
    auto twoFaces =
        std::make_shared<const TriangleMesh>(TriangleMesh{{{-1, -1, 0},
                                                           {1, -1, 0},
                                                           {1, 1, 0},
                                                           {-1, 1, 0},
                                                           {-1, -1, 1},
                                                           {1, -1, 1},
                                                           {1, 1, 1},
                                                           {-1, 1, 1}},
                                                          {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}});
    // The ray runs through the shared diagonal of both quads, at z = 20 and z = 21, so several
    // triangles could answer; the collider must still give one hit, at 20.
    Object("D", {0, 0, 20})->AddComponent<MeshCollider>()->SetSharedMesh(twoFaces);

    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(hits.size(), 4u);
    const char* order[] = {"A", "B", "C", "D"};
    const float distances[] = {4.5f, 9.5f, 14.5f, 20};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider->gameObject().name(), order[i]);
        EXPECT_NEAR(hits[i].distance, distances[i], 2e-3f);
    }
    // A limit of 12 keeps A at 4.5 and B at 9.5 and drops C at 14.5.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 12).size(), 2u);
}

TEST_F(PhysicsTest, HitsOnABodysChildrenNameTheChildAndTheBody) {
    GameObject* root = Object("Animal", {0, 0, 10});
    auto* body = root->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    GameObject* head = Object("Head");
    head->transform().SetParent(&root->transform(), false);
    // The head's sphere is centred 2 m above the body's origin and the body's own box 3 m in front
    // of it, so rays at heights 2 and 0 each meet just one of the two.
    head->transform().SetLocalPosition({0, 2, 0});
    auto* headSphere = head->AddComponent<SphereCollider>();
    root->AddComponent<BoxCollider>()->SetCenter({0, 0, -3});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
    // The collider names the part that was struck, while the rigidbody and the transform name the
    // body it belongs to. Code that needs the head must go through hit.collider.
    EXPECT_EQ(hit.collider.get(), headSphere);
    EXPECT_EQ(hit.rigidbody.get(), body);
    EXPECT_EQ(hit.transform.get(), &root->transform());
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Animal");

    // The sphere now spans heights 3.5 to 4.5, so the ray at 2 must miss although the body itself
    // has not moved.
    head->transform().SetLocalPosition({0, 4, 0});
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100)) << "the child moved within its body";
    EXPECT_TRUE(Physics::Raycast({0, 4, 0}, {0, 0, 1}, 100));

    // The body carries the collider on its own object, offset and all, as it moves and turns.
    root->transform().SetPositionAndRotation({0, 0, 20}, math::Euler(0, 180, 0));
    // The half turn swings the box's offset from -3 to +3, which puts its centre at 20 + 3 = 23
    // and its near face at 22.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Animal");
    EXPECT_NEAR(hit.point.z, 22.5f, 1e-3f);
}

// Uses a bare TestWorld instead of the fixture, so no PhysicsWorld module is added. The ray would
// meet the box if there were one; queries must come back empty, and gravity must still give its
// default.
TEST(PhysicsWithoutWorld, QueriesFindNothing) {
    testing_support::TestWorld world;
    world.Create("Box")->AddComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, -5}, {0, 0, 1}).empty());
    ExpectNear(Physics::gravity(), {0, -9.81f, 0}, 0);
}

// Flat faces report their normal exactly, wherever on the face and from whatever angle the ray
// comes: ricochets build a side axis from it, which a tiny tilt turns at random.
struct FlatFaceCase {
    const char* name;
    std::function<void(GameObject&)> build;  // the object starts at (0, 0, 10)
    Vector3 aim;                             // where the rays go, near the middle of the face
    // Need not have unit length, as in (-1, 4, 0) for the slope; the test normalises it.
    Vector3 normal;
};

// A terrain rising 1 m for every 4 m along x, as one plane across every cell.
FlatFaceCase FlatTerrainSlope() {
    return {"SlopedTerrain",
            [](GameObject& g) {
                // The aim is 40.3 m from the terrain's edge along x, where a slope of 1 in 4 is
                // 10.075 high. Along z the points run from 39.59 to 40.57 and so cross the cell
                // border at 40.
                g.transform().SetPosition({-40, 0, -30});
                std::vector<float> heights;
                for (int z = 0; z < 5; ++z)
                    for (int x = 0; x < 5; ++x) heights.push_back(x * 5.0f);
                g.AddComponent<TerrainCollider>()->SetHeights(5, 5, 20.0f, heights);
            },
            {0.3f, 10.075f, 10.2f},
            {-1, 4, 0}};
}

class FlatFaceNormalTest : public PhysicsTest,
                           public ::testing::WithParamInterface<FlatFaceCase> {};

TEST_P(FlatFaceNormalTest, NormalIsExactAcrossTheFace) {
    const FlatFaceCase& c = GetParam();
    c.build(*Object("Face", {0, 0, 10}));
    const Vector3 normal = glm::normalize(c.normal);
    // Shots from several sides at grazing and steep angles, onto points spread over the face.
    const Vector3 side = glm::normalize(
        glm::cross(normal, std::abs(normal.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
    // Perpendicular to two unit vectors that are themselves perpendicular, so it has unit length
    // too, and u and v below are metres on the face.
    const Vector3 across = glm::cross(normal, side);
    for (float u : {-0.37f, 0.0f, 0.61f}) {
        for (float v : {-0.53f, 0.29f}) {
            for (float steep : {0.15f, 1.0f, 4.0f}) {
                const Vector3 onFace = c.aim + side * u + across * v;
                // The start is about 3.45 m off to the side and 0.45, 3 or 12 m above the face, so
                // the rays come in at roughly 7, 41 and 74 degrees.
                const Vector3 from = onFace + normal * steep * 3.0f + side * 3.0f - across * 1.7f;
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast(from, onFace - from, hit))
                    << "u " << u << " v " << v << " steep " << steep;
                // Two thousand times tighter than the tolerance in ShapeRaycastTest.
                ExpectNear(hit.normal, normal, 1e-6f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FlatFaceNormalTest,
    ::testing::Values(FlatFaceCase{"LevelPlate",
                                   [](GameObject& g) {
                                       g.AddComponent<BoxCollider>()->SetSize({20, 1, 20});
                                   },
                                   {0.3f, 0.5f, 10.2f},
                                   {0, 1, 0}},
                      FlatFaceCase{"PlateOffTheOrigin",
                                   [](GameObject& g) {
                                       // Near 1430 neighbouring floats are about 0.0001 apart, so
                                       // a normal worked out from world positions could not keep
                                       // within 1e-6.
                                       g.transform().SetPosition({812.5f, -3.25f, 1430.75f});
                                       g.AddComponent<BoxCollider>()->SetSize({20, 1, 20});
                                   },
                                   {812.9f, -2.75f, 1431.1f},
                                   {0, 1, 0}},
                      FlatFaceCase{
                          "TiltedPlate",
                          [](GameObject& g) {
                              g.transform().SetRotation(math::Euler(17, 33, 0));
                              g.AddComponent<BoxCollider>()->SetSize({20, 1, 20});
                          },
                          Vector3(0, 0, 10) + math::Euler(17, 33, 0) * Vector3(0.2f, 0.5f, -0.4f),
                          math::Euler(17, 33, 0) * Vector3(0, 1, 0)},
                      FlatFaceCase{"ScaledBoxSide",
                                   [](GameObject& g) {
                                       // The unequal scale makes the box 6 by 4 by 8, so its side
                                       // is at x = 3 and the normal must stay on the axis.
                                       g.transform().SetLocalScale({3, 0.5f, 2});
                                       g.AddComponent<BoxCollider>()->SetSize({2, 8, 4});
                                   },
                                   {3, 0.2f, 10.3f},
                                   {1, 0, 0}},
                      FlatFaceCase{"BoxOnAKinematicBody",
                                   [](GameObject& g) {
                                       g.transform().SetRotation(math::Euler(0, 25, 0));
                                       g.AddComponent<Rigidbody>()->SetIsKinematic(true);
                                       g.AddComponent<BoxCollider>()->SetSize({6, 6, 6});
                                   },
                                   Vector3(0, 0, 10) + math::Euler(0, 25, 0) * Vector3(0, 0, -3),
                                   math::Euler(0, 25, 0) * Vector3(0, 0, -1)},
                      FlatFaceCase{"MeshPlane",
                                   [](GameObject& g) {
                                       g.transform().SetRotation(math::Euler(-90, 0, 0));
                                       g.transform().SetLocalScale({10, 10, 10});
                                       g.AddComponent<MeshCollider>()->SetSharedMesh(Quad());
                                   },
                                   {0.2f, 0, 10.1f},
                                   {0, 1, 0}},
                      FlatFaceCase{"TiltedMeshPlane",
                                   [](GameObject& g) {
                                       // The aim is the quad's centre, on the edge its two
                                       // triangles share, so the points spread over both of them.
                                       g.transform().SetRotation(math::Euler(-70, 40, 0));
                                       g.transform().SetLocalScale({10, 10, 10});
                                       g.AddComponent<MeshCollider>()->SetSharedMesh(Quad());
                                   },
                                   {0, 0, 10},
                                   math::Euler(-70, 40, 0) * Vector3(0, 0, -1)},
                      FlatFaceCase{"FlatTerrain",
                                   [](GameObject& g) {
                                       g.transform().SetPosition({-640, 12.5f, -630});
                                       // The aim is about (140.3, 140.2) inside a 500 m cell,
                                       // close to its diagonal, and the points fall on both sides
                                       // of it. All heights are 3, so the surface is at 12.5 + 3 =
                                       // 15.5.
                                       g.AddComponent<TerrainCollider>()->SetHeights(
                                           4, 4, 500.0f, std::vector<float>(16, 3.0f));
                                   },
                                   {0.3f, 15.5f, 10.2f},
                                   {0, 1, 0}},
                      FlatTerrainSlope()),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
