// The targets demo drawn by the GL backend offscreen: a wounded boar charging the player over
// the navmesh, then its death, a practice figure fallen as a ragdoll and a struck steel plate
// swinging with sparks on it. Set LONGSHOT_RENDER_OUT to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/window/WindowModule.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "game/targets/AnimalAttack.h"
#include "game/targets/DemoEnemy.h"
#include "game/targets/LevelLink.h"
#include "tests/game/targets/TargetsScene.h"
#include "tests/support/render/Picture.h"

namespace game {
namespace {

using engine::Vector3;
using testing_support::Picture;

class TargetsRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto window =
            engine::platform::Window::Open({.width = 1280, .height = 720, .vsync = false});
        ASSERT_TRUE(window) << "no offscreen GL window";
        ASSERT_TRUE(engine::platform::WindowModule::InstallRenderer(*window));
        world.engine().AddModule<engine::PhysicsWorld>();
        world.engine().AddModule<engine::render::RenderModule>();
        world.engine().AddModule<engine::platform::WindowModule>(std::move(window));
        ASSERT_TRUE(world.LoadScene("TargetsDemo"));
        world.Create("NavMesh")->AddComponent<engine::NavMeshSurface>()->cellSize = 0.5f;
        LevelLink::player = [] { return engine::GameObject::Find("Player"); };
        world.Step(1.0 / 60.0, 3);
    }
    void TearDown() override { LevelLink::Reset(); }
    Picture Shoot(const std::string& name) {
        return testing_support::Shoot(
            world, testing_support::RenderOutputFolder("longshot-targets-render-tests") / name);
    }
    engine::Transform& Find(const std::string& path) {
        return world.engine().activeScene().FindPath(path)->transform();
    }
    // The colour on screen where a point of the world is drawn.
    engine::Color ColourAt(const Picture& picture, const Vector3& at) {
        const Vector3 screen = engine::render::Camera::main()->WorldToScreenPoint(at);
        return picture.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    testing_support::TestWorld world;
};

TEST_F(TargetsRenderTest, AWoundedBoarChargesAndAShotDropsIt) {
    engine::Transform& body = Find("Boar/Model/Body");
    const Picture before = Shoot("targets-calm.png");
    const Vector3 start = Find("Boar").position();
    testing::RaiseHit(&body, body.position());
    world.StepSeconds(1.6);
    const Vector3 charging = Find("Boar").position();
    EXPECT_LT(glm::length(charging), glm::length(start) - 10.0f);
    const Picture charge = Shoot("targets-charge.png");
    // The boar's dark coat, now nearer and larger, covers the ground where it stands.
    EXPECT_GT(testing_support::Difference(ColourAt(charge, body.position()),
                                          ColourAt(before, body.position())),
              0.1f);

    testing::RaiseHit(&body, body.position());
    testing::RaiseHit(&Find("DemoEnemy/Pelvis/Chest"), Find("DemoEnemy/Pelvis/Chest").position());
    testing::RaiseHit(&Find("SteelPlate/Plate"), Find("SteelPlate/Plate").position());
    world.StepSeconds(1.0);
    EXPECT_EQ(Find("Boar").gameObject().GetComponent<AnimalAttack>()->enabled(), false);
    EXPECT_LT(Find("DemoEnemy/Pelvis").position().y, 0.6f);
    Shoot("targets-death.png");
}

}  // namespace
}  // namespace game
