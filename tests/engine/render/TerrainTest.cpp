/*
 * Builds terrains from a size, a resolution and a seed, checks the surface that SampleHeight()
 * reports against the stored heights, and counts what a camera draws of the chunks. Fields set
 * after the component is added count from the next Generate(), so the tests set them first and
 * generate afterwards.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

class TerrainTest : public ::testing::Test {
protected:
    Terrain* Add(int seed, Vector3 position = {0, 0, 0}) {
        GameObject* go = world_.Create("Terrain");
        go->transform().SetPosition(position);
        auto* t = go->AddComponent<Terrain>();
        t->size = {100, 20, 80};
        t->resolution = 33;
        t->seed = seed;
        t->flatness = 0;
        t->Generate();
        return t;
    }

    testing_support::TestWorld world_;
};

TEST_F(TerrainTest, SampleHeightHitsTheGridPointsAndTheMeshTriangles) {
    Terrain* t = Add(3, {10, 5, -20});
    const float dx = 100.0f / 32, dz = 80.0f / 32;
    EXPECT_EQ(t->cellSize(), (Vector2{dx, dz}));
    for (int z : {0, 7, 32}) {
        for (int x : {0, 13, 32}) {
            // Points are stored row by row along x: x = 13, z = 7 is index 7 * 33 + 13 = 244, at
            // world x = 10 + 40.625 and z = -20 + 17.5. Stored heights are local, so the object's
            // y of 5 is added.
            EXPECT_NEAR(t->SampleHeight(10 + x * dx, -20 + z * dz),
                        5 + t->heights()[static_cast<size_t>(z) * 33 + x], 1e-4f);
        }
    }
    // Inside a cell the surface is the plane of the triangle the point lies in.
    const float h00 = t->heights()[0], h10 = t->heights()[1], h11 = t->heights()[34];
    // At 0.75, 0.25 the point is on the x side of the diagonal from h00 to h11, so the cell's
    // fourth corner plays no part.
    EXPECT_NEAR(t->SampleHeight(10 + 0.75f * dx, -20 + 0.25f * dz),
                5 + h00 + 0.75f * (h10 - h00) + 0.25f * (h11 - h10), 1e-4f);
    // Beyond the edge the border height continues.
    EXPECT_NEAR(t->SampleHeight(-500, -20), 5 + h00, 1e-4f);
}

TEST_F(TerrainTest, TheSeedDecidesTheLandscape) {
    const auto a = Add(1)->heights();
    const auto b = Add(1)->heights();
    const auto c = Add(2)->heights();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    const float highest = *std::max_element(a.begin(), a.end());
    EXPECT_GT(highest, 1);
    EXPECT_LE(highest, 20);
}

TEST_F(TerrainTest, AClearingIsFlatAndTheFreeFunctionReadsTheActiveTerrain) {
    EXPECT_EQ(SampleHeight(1, 1), 0);
    GameObject* go = world_.Create("Terrain");
    auto* t = go->AddComponent<Terrain>();
    t->size = {100, 20, 100};
    t->resolution = 33;
    t->flatness = 0;
    t->clearingCenter = {50, 50};
    t->clearingRadius = 10;
    t->Generate();  // created with the defaults: generate again with the fields set
    ASSERT_EQ(Terrain::activeTerrain(), t);
    // The points are 0, 7.8 and 8 from the centre. Grid points are 3.125 apart, and those that
    // decide these samples are inside the radius of 10 too, the farthest at 9.375.
    for (Vector2 p : {Vector2{50, 50}, Vector2{44, 55}, Vector2{58, 50}})
        EXPECT_NEAR(SampleHeight(p.x, p.y), 0, 1e-4f);
    go->SetActive(false);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

TEST_F(TerrainTest, ChunksOutsideTheViewAreNotDrawn) {
    SetDevice(CreateCountingDevice());
    Screen::SetSize(640, 360);
    auto& module = world_.engine().AddModule<RenderModule>();
    Terrain* t = Add(5);  // 32 × 32 cells: four chunks of 16
    t->chunkCells = 16;
    t->Generate();
    GameObject* eye = world_.Create("Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    eye->transform().SetPosition({50, 60, 40});
    eye->transform().SetRotation(math::Euler(90, 0, 0));  // straight down on the whole grid
    world_.Step();
    EXPECT_EQ(module.stats().triangles, 32 * 32 * 2);
    EXPECT_EQ(module.stats().drawCalls, 4);
    camera->fieldOfView = 10;  // a narrow look at one corner
    // At 10 degrees from 60 up, the view covers about 5 units either way in z and 9 in x, well
    // inside the first 50 by 40 chunk.
    eye->transform().SetPosition({20, 60, 15});
    world_.Step();
    EXPECT_EQ(module.stats().triangles, 16 * 16 * 2);
    SetDevice(nullptr);
}

}  // namespace
