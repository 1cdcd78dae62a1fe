/*
 * Builds procedural meshes and checks their geometry directly: triangle winding, normals, bounds,
 * and vertex and triangle counts. The closed solids share two parameterized tests, fed by a table
 * of builder calls and expected half sizes, while planes, heightfields and transformed bounds have
 * tests of their own. No scene or render device is set up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/MeshBuilder.h"

namespace {

using namespace engine;
using namespace engine::render;

// One row of the solid table. The mesh is built inside the test rather than when the table is
// created. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct SolidCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> build;
    Vector3 extents;  // half size of the bounds
};

class SolidTest : public ::testing::TestWithParam<SolidCase> {};

// Front faces wind so that cross(b - a, c - a) points out of the solid: clockwise as seen from
// outside in our left-handed world, which is what the GL backend culls against.
TEST_P(SolidTest, EveryTriangleFacesOutwardAndNormalsAreUnitLength) {
    const auto mesh = GetParam().build();
    ASSERT_FALSE(mesh->indices().empty());
    // Checked before the loop, which reads three indices at a time and would run past the end on a
    // partial triangle.
    ASSERT_EQ(mesh->indices().size() % 3, 0u);
    const auto& v = mesh->vertices();
    for (size_t i = 0; i < mesh->indices().size(); i += 3) {
        const Vector3& a = v[mesh->indices()[i]].position;
        const Vector3& b = v[mesh->indices()[i + 1]].position;
        const Vector3& c = v[mesh->indices()[i + 2]].position;
        const Vector3 face = glm::cross(b - a, c - a);
        // A triangle without area has no facing direction, so it is ruled out before the direction
        // is tested.
        ASSERT_GT(glm::length(face), 1e-8f) << "degenerate triangle " << i / 3;
        // The triangle's centroid serves as the outward direction. This works for convex solids
        // with the origin inside; a concave or off-centre shape would need another test.
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0) << "triangle " << i / 3 << " faces in";
    }
    for (const Vertex& vertex : v) {
        EXPECT_NEAR(glm::length(vertex.normal), 1, 1e-4f);
        EXPECT_GE(vertex.uv.x, 0);
        EXPECT_LE(vertex.uv.x, 1);
    }
}

TEST_P(SolidTest, BoundsAreCentredWithTheDefinedSize) {
    const auto mesh = GetParam().build();
    const Vector3 e = GetParam().extents;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh->bounds().Center()[axis], 0, 1e-4f) << axis;
        EXPECT_NEAR(mesh->bounds().Extents()[axis], e[axis], 1e-3f) << axis;
    }
}

// Extents are half sizes, so a capsule of height 3 reaches 1.5 including its round ends, and a
// cone is centred on half its height rather than on its base. Segment counts of 12 and 16 are
// multiples of four, which lets vertices reach the full radius on both x and z. With 10 segments
// one axis would reach about 0.95 of it and fail the bounds check.
INSTANTIATE_TEST_SUITE_P(
    Builders, SolidTest,
    ::testing::Values(
        SolidCase{"box",
                  [] {
                      return BuildBox({{2, 4, 6}});
                  },
                  {1, 2, 3}},
        SolidCase{"sphere",
                  [] { return BuildSphere({.radius = 2, .segments = 12, .rings = 8}); },
                  {2, 2, 2}},
        SolidCase{"capsule",
                  [] { return BuildCapsule({.radius = 0.5f, .height = 3}); },
                  {0.5f, 1.5f, 0.5f}},
        SolidCase{"cylinder",
                  [] { return BuildCylinder({.radius = 1, .height = 2, .segments = 16}); },
                  {1, 1, 1}},
        SolidCase{"cone",
                  [] { return BuildCone({.radius = 1, .height = 3, .segments = 16}); },
                  {1, 1.5f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilderTest, PlaneFacesUpAndSubdivides) {
    const auto plane = BuildPlane({.size = {4, 2}, .subdivisions = 3});
    // Three subdivisions give 4 * 4 vertices and 3 * 3 cells of two triangles.
    EXPECT_EQ(plane->vertices().size(), 16u);
    EXPECT_EQ(plane->triangleCount(), 18);
    const auto& v = plane->vertices();
    for (size_t i = 0; i < plane->indices().size(); i += 3) {
        const Vector3 face =
            glm::cross(v[plane->indices()[i + 1]].position - v[plane->indices()[i]].position,
                       v[plane->indices()[i + 2]].position - v[plane->indices()[i]].position);
        EXPECT_GT(face.y, 0);
    }
    // The two size values run along x and z, so 4 by 2 gives half sizes 2 and 1.
    EXPECT_NEAR(plane->bounds().Extents().x, 2, 1e-5f);
    EXPECT_NEAR(plane->bounds().Extents().z, 1, 1e-5f);
}

TEST(MeshBuilderTest, HeightfieldFollowsItsFunctionWithSlopeNormals) {
    const auto mesh = BuildHeightfield(
        {.resolution = 5, .size = {8, 8}, .height = [](float x, float) { return 0.5f * x; }});
    // Resolution counts vertices along a side, unlike the plane's subdivisions, which count cells:
    // 5 * 5 vertices enclose 4 * 4 cells, or 32 triangles.
    ASSERT_EQ(mesh->vertices().size(), 25u);
    EXPECT_EQ(mesh->triangleCount(), 32);
    // For a height h(x, z) the normal is (-dh/dx, 1, -dh/dz) normalized, and the slope here is 0.5
    // along x.
    const Vector3 slope = glm::normalize(Vector3{-0.5f, 1, 0});
    for (const Vertex& v : mesh->vertices()) {
        EXPECT_NEAR(v.position.y, 0.5f * v.position.x, 1e-5f);
        EXPECT_NEAR(glm::dot(v.normal, slope), 1, 1e-4f);
    }
    const auto& v = mesh->vertices();
    for (size_t i = 0; i < mesh->indices().size(); i += 3) {
        const Vector3 face =
            glm::cross(v[mesh->indices()[i + 1]].position - v[mesh->indices()[i]].position,
                       v[mesh->indices()[i + 2]].position - v[mesh->indices()[i]].position);
        EXPECT_GT(face.y, 0);
    }
}

TEST(MeshBuilderTest, HeightfieldTakesAnArrayAndTintsVertices) {
    HeightfieldDef def{.resolution = 2, .size = {1, 1}};
    // Heights are read row by row with x running fastest, so index 1 is the next x and index 2
    // starts the next z.
    def.heights = {0, 1, 2, 3};
    // The callback gets the finished vertex position, so the highest vertex, at y = 3, receives a
    // red of 1.
    def.color = [](const Vector3& p, const Vector3&) { return Color{p.y / 3, 0, 0, 1}; };
    const auto mesh = BuildHeightfield(def);
    ASSERT_EQ(mesh->vertices().size(), 4u);
    EXPECT_FLOAT_EQ(mesh->vertices()[1].position.y, 1);  // x = 1, z = 0
    EXPECT_FLOAT_EQ(mesh->vertices()[2].position.y, 2);  // x = 0, z = 1
    EXPECT_FLOAT_EQ(mesh->vertices()[3].color.r, 1);
}

TEST(MeshBuilderTest, TransformedBoundsEncloseTheRotatedBox) {
    const Bounds unit{{-1, -1, -1}, {1, 1, 1}};
    // The rotation applies first and the translation second, which keeps the turned box centred on
    // x = 5.
    const Matrix4x4 m =
        glm::translate(Matrix4x4(1), Vector3{5, 0, 0}) * glm::mat4_cast(math::Euler(0, 45, 0));
    const Bounds b = unit.Transformed(m);
    // After a turn of 45 degrees the corners lie on the axes, at the square root of 2 from the
    // centre. The height is unaffected.
    EXPECT_NEAR(b.max.x, 5 + std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.min.z, -std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
    // An empty box must stay empty and not become a real box near the translation.
    EXPECT_TRUE(Bounds{}.Transformed(m).Empty());
}

}  // namespace
