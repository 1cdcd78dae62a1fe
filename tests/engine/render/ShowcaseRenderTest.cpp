// The showcase drawn by the GL backend offscreen, checked at the pixels where the scene puts
// things. Set LONGSHOT_RENDER_OUT to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Screen.h"
#include "engine/platform/window/WindowModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestWorld.h"
#include "tests/support/render/Picture.h"

namespace {

using namespace engine;
using namespace engine::render;

using testing_support::Difference;
using Image = testing_support::Picture;

// Distance along the ray to the terrain surface, marched in one-metre steps; 0 for a miss.
float GroundDistance(const Ray& ray) {
    for (float t = 1; t < 1000; t += 1) {
        const Vector3 p = ray.GetPoint(t);
        if (p.y <= SampleHeight(p.x, p.z)) return t;
    }
    return 0;
}

class ShowcaseRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto window = platform::Window::Open({.width = 640, .height = 360, .vsync = false});
        ASSERT_TRUE(window) << "no offscreen GL window";
        ASSERT_TRUE(platform::WindowModule::InstallRenderer(*window));
        world_.engine().AddModule<RenderModule>();
        world_.engine().AddModule<platform::WindowModule>(std::move(window));
        ASSERT_TRUE(world_.LoadScene("Showcase"));
        world_.Step(1.0 / 60.0, 30);
    }

    Image Shoot(const std::string& name) {
        return testing_support::Shoot(
            world_, testing_support::RenderOutputFolder("longshot-render-tests") / name);
    }

    Vector2 ScreenOf(const std::string& path) {
        const Vector3 p =
            Camera::main()->WorldToScreenPoint(GameObject::Find(path)->transform().position());
        return {p.x, p.y};
    }

    testing_support::TestWorld world_;
};

TEST_F(ShowcaseRenderTest, SkyAtTopLitMeshesWhereTheyProjectFogTowardTheHorizon) {
    const Image image = Shoot("showcase.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 360);
    ASSERT_EQ(Screen::width(), 640);

    // The top of the frame looks up into the sky gradient: blue above, brighter lower down.
    const Color top = image.At(320, 355);
    EXPECT_GT(top.b, top.r + 0.15f) << "top pixel " << top.r << " " << top.g << " " << top.b;

    // Each lit mesh is its own colour at its centre.
    struct Case {
        const char* path;
        Color expected;  // dominant channel direction, lit or in shade
    };
    const Case cases[] = {
        {"Meshes/Box", {1, 0, 0}}, {"Meshes/Sphere", {0, 0, 1}}, {"Meshes/Cone", {0, 1, 0}}};
    for (const Case& c : cases) {
        const Vector2 s = ScreenOf(c.path);
        const Color px = image.At(static_cast<int>(s.x), static_cast<int>(s.y));
        const float want = c.expected.r * px.r + c.expected.g * px.g + c.expected.b * px.b;
        const float other = (px.r + px.g + px.b - want) / 2;
        EXPECT_GT(want, other + 0.1f)
            << c.path << " at " << s.x << "," << s.y << ": " << px.r << " " << px.g << " " << px.b;
    }
    // The box's sunlit side is brighter than the ambient alone would make it.
    const Vector2 box = ScreenOf("Meshes/Box");
    EXPECT_GT(image.At(static_cast<int>(box.x), static_cast<int>(box.y)).r, 0.5f);

    // Up a column of ground pixels the terrain gets further away and sinks into the fog colour.
    // Trees and effects would stand in front of the ground the ray finds.
    for (const char* path : {"Trees", "Trajectory", "Tracer", "Sparks"})
        GameObject::Find(path)->SetActive(false);
    const Image ground = Shoot("showcase-ground.png");
    const Color fog = RenderSettings::fogColor;
    int checkedColumns = 0;
    for (int x = 10; x < image.width; x += 40) {
        int nearRow = -1, farRow = -1;
        for (int y = 0; y < image.height && farRow < 0; ++y) {
            const float d =
                GroundDistance(Camera::main()->ScreenPointToRay({x + 0.5f, y + 0.5f, 0}));
            if (nearRow < 0 && d > 5 && d < 25) nearRow = y;
            if (d > 240) farRow = y;
        }
        if (nearRow < 0 || farRow < 0) continue;
        ++checkedColumns;
        EXPECT_GT(Difference(ground.At(x, nearRow), fog), 0.2f) << "column " << x;
        EXPECT_LT(Difference(ground.At(x, farRow), fog), 0.1f) << "column " << x;
    }
    EXPECT_GT(checkedColumns, 3);
}

TEST_F(ShowcaseRenderTest, LineTrailAndParticlesDraw) {
    const Image image = Shoot("showcase-effects.png");
    // The trajectory line's apex is yellow-orange, over the grey courtyard or the trees.
    const Vector3 apex = Camera::main()->WorldToScreenPoint({0, 7, 3});
    const Color line = image.At(static_cast<int>(apex.x), static_cast<int>(apex.y));
    EXPECT_GT(line.r, 0.8f);
    EXPECT_LT(line.b, 0.45f);
    EXPECT_GT(GameObject::Find("Sparks")->GetComponent<ParticleSystem>()->particleCount(), 20);
    // Everything drew in a handful of calls: trees are instanced.
    const RenderStats& stats = world_.engine().GetModule<RenderModule>()->stats();
    EXPECT_LT(stats.drawCalls, 40);
    EXPECT_GT(stats.instances, 80);
}

TEST_F(ShowcaseRenderTest, TheSunDiscSitsOppositeTheLightDirection) {
    Camera* camera = Camera::main();
    const Vector3 toSun = -Light::Sun()->direction();
    camera->transform().SetRotation(math::LookRotation(toSun));
    const Image image = Shoot("showcase-sun.png");
    const Color centre = image.At(320, 180);
    EXPECT_GT(std::min({centre.r, centre.g, centre.b}), 0.9f);
    // Well away from the disc the sky is its gradient again.
    const Color beside = image.At(320 + 120, 180);
    EXPECT_LT(beside.r, 0.85f);
}

}  // namespace
