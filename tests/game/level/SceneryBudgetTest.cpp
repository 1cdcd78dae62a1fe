// The scenery stays within what a software rasteriser draws at a playable rate: about 100,000
// triangles a frame. Densities, LODs and prefab detail all feed this count.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Resources.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;

constexpr int kTriangleBudget = 100000;

class SceneryBudgetTest : public ::testing::Test {
protected:
    // The counting device is in place before the render module is added. The fixed screen size
    // keeps the counts from depending on what an earlier test set.
    void SetUp() override {
        Resources::AddRoot(LONGSHOT_GENERATED_ASSETS_DIR);
        render::SetDevice(render::CreateCountingDevice());
        Screen::SetSize(1280, 720);
        module_ = &world_.engine().AddModule<render::RenderModule>();
    }
    // The device is global to the renderer and would otherwise stay set for the next test. This
    // runs before world_ is destroyed.
    void TearDown() override { render::SetDevice(nullptr); }
    // Steps the world first, so the stats describe the scene just loaded.
    int Triangles() {
        world_.Step();
        return module_->stats().triangles;
    }

    testing_support::TestWorld world_;
    render::RenderModule* module_ = nullptr;
};

TEST_F(SceneryBudgetTest, TheMainMenuDrawsWithinTheBudget) {
    ASSERT_TRUE(world_.LoadScene("0_MainMenu"));
    const int triangles = Triangles();
    EXPECT_GT(triangles, 10000);  // the forest is there
    EXPECT_LT(triangles, kTriangleBudget);
}

TEST_F(SceneryBudgetTest, EachEnvironmentSeenFromItsStartDrawsWithinTheBudget) {
    for (const char* environment : {"Forest", "Savanna", "Highlands"}) {
        // Just the environment and a camera 2 units above the origin, so no interface or animals
        // add to the count.
        const Json scene = {
            {"objects",
             {{{"prefab", std::string("prefabs/environments/") + environment + ".json"}},
              {{"name", "Eye"},
               {"tag", "MainCamera"},
               {"transform", {{"position", {0, 2, 0}}}},
               {"components", {{{"type", "Camera"}, {"farClipPlane", 900}}}}}}}};
        ASSERT_TRUE(world_.LoadSceneJson(scene.dump(), environment));
        const int triangles = Triangles();
        // The lower bound catches an environment that failed to appear, which would pass the
        // budget easily.
        EXPECT_GT(triangles, 5000) << environment;
        EXPECT_LT(triangles, kTriangleBudget) << environment;
    }
}

}  // namespace
