// A bullet-time replay over the forest, filmed by the authored camera rig and drawn by the GL
// backend offscreen. Set LONGSHOT_RENDER_OUT to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/window/WindowModule.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Terrain.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/bullettime/BulletTimeCameraDefault.h"
#include "tests/support/TestWorld.h"
#include "tests/support/render/Picture.h"

namespace game {
namespace {

using engine::Vector3;
using engine::render::Camera;
using Position = BulletTimeCameraDefault::CameraEffectStage::PositionType;

const engine::Color kStagColor(1, 0, 1, 1);  // flat and unlit, so its pixels can be counted

constexpr const char* kScene = R"({"objects": [
    {"prefab": "prefabs/environments/Forest.json"},
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"prefab": "prefabs/bullettime/BulletTimeCamera.json"},
    {"name": "Muzzle"},
    {
      "name": "Stag",
      "components": [
        {"type": "MeshFilter", "mesh": {"type": "Box", "size": [1, 1, 1]}},
        {"type": "MeshRenderer",
         "material": {"shader": "Unlit", "color": "#ff00ff", "fog": false}}
      ]
    }
]})";

struct StageShot {
    const char* effect;
    float pathShare;  // how far along the path the bullet is when the picture is taken
    float ridesUntil;  // share of the path up to which the camera follows the bullet
};

class BulletTimeRenderTest : public ::testing::TestWithParam<StageShot> {
protected:
    void SetUp() override {
        auto window = engine::platform::Window::Open({.width = 640, .height = 360, .vsync = false});
        ASSERT_TRUE(window) << "no offscreen GL window";
        // The renderer is installed while the window is still held here, because the module added
        // below takes over its ownership and leaves this pointer empty.
        ASSERT_TRUE(engine::platform::WindowModule::InstallRenderer(*window));
        world.engine().AddModule<engine::render::RenderModule>();
        world.engine().AddModule<engine::platform::WindowModule>(std::move(window));
        ASSERT_TRUE(world.LoadSceneJson(kScene, "BulletTimeStage"));
        system = world.Create("Ballistics")->AddComponent<SniperAndBallisticsSystem>();
        world.Step();
        const auto* terrain = engine::FindObjectOfType<engine::render::Terrain>();
        ASSERT_NE(terrain, nullptr);
        // Drops a point onto the terrain, so that heights can be given relative to the ground at
        // that place.
        auto ground = [&](float x, float z) { return Vector3(x, terrain->SampleHeight(x, z), z); };
        // A shot across the forest's flat clearing, clear of the trees around it.
        from = ground(0, -5) + Vector3(0, 1.6f, 0);
        stag = engine::GameObject::Find("Stag");
        stag->transform().SetLocalScale({0.5f, 1.3f, 1.6f});
        // The box is 1.3 m high and positioned by its centre, so lifting it by half of that, 0.65
        // m, stands it on the ground.
        stag->transform().SetPosition(ground(2, 36) + Vector3(0, 0.65f, 0));
        engine::GameObject::Find("Muzzle")->transform().SetPosition(from);
        // Hidden until the replay shows it.
        auto bulletPrefab =
            engine::Resources::Load<engine::Prefab>("prefabs/bullettime/BulletTimeBullet.json");
        ASSERT_NE(bulletPrefab, nullptr);
        bullet = engine::Instantiate(*bulletPrefab);
        ASSERT_NE(bullet, nullptr);
        bullet->SetActive(false);
        // Aims 0.3 m above the centre, which is 0.95 m above the ground and still inside the box.
        const Vector3 to = stag->transform().position() + Vector3(0, 0.3f, 0);
        constexpr int kPoints = 40;
        // Point 39 ends at the stag, since its origin is 39/40 of the way and its length is 1/40.
        // Points 40 to 44 carry on behind it and are flagged accordingly.
        for (int i = 0; i < kPoints + 5; ++i) {
            auto point = std::make_shared<BulletPoint>();
            point->m_origin = from + (to - from) * (float(i) / kPoints);
            point->m_direction = (to - from) / float(kPoints);
            point->m_endPoint = point->m_origin + point->m_direction;
            point->m_isPointAfterTargetHit = i >= kPoints;
            path.push_back(point);
        }
    }
    // The test ends while the replay may still be changing the global time scale, so it is reset
    // for the next case.
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }

    // Starts the replay filmed by the named effect; `travelled` follows the bullet's share.
    BulletTimeCameraDefault* StartReplay(const char* effect) {
        auto* cam = engine::FindObjectOfType<BulletTimeCameraDefault>();
        if (!cam) return nullptr;
        cam->SetRandomizeEffects(false);
        cam->ChangeSelectedEffect(std::string(effect));
        travelledSub = SniperAndBallisticsSystem::EBulletTimeUpdated.Subscribe(
            [this](float distance, float total) { travelled = distance / total; });
        system->StartRoutine(system->BulletTime(path, nullptr,
                                                &engine::GameObject::Find("Muzzle")->transform(),
                                                &bullet->transform(), &stag->transform()));
        return cam;
    }
    void StepUntilTravelled(float share) {
        for (int frame = 0; frame < 2000 && travelled < share; ++frame) world.Step();
    }

    testing_support::TestWorld world;
    SniperAndBallisticsSystem* system = nullptr;
    engine::GameObject* stag = nullptr;
    engine::GameObject* bullet = nullptr;
    Vector3 from{0.0f};
    std::vector<BulletPointPtr> path;
    float travelled = 0;
    engine::Subscription travelledSub;
};

TEST_P(BulletTimeRenderTest, StageFramesTheBulletOrTheTarget) {
    const StageShot& shot = GetParam();
    auto* cam = StartReplay(shot.effect);
    ASSERT_NE(cam, nullptr);
    StepUntilTravelled(shot.pathShare);
    world.Step(1.0 / 60.0, 12);  // a few frames for the camera to settle on the new stage
    const Camera* camera = cam->GetComponent<Camera>();
    ASSERT_TRUE(camera->enabled()) << "the replay is still being filmed";
    const auto image =
        testing_support::Shoot(world, testing_support::RenderOutputFolder("longshot-bullettime") /
                                          (std::string("bullettime_") + shot.effect + ".png"));
    ASSERT_EQ(image.width, 640);
    // What the stage looks at sits in the middle of the frame.
    const engine::Transform& subject =
        cam->m_currentLookTarget ? *cam->m_currentLookTarget : bullet->transform();
    const Vector3 onScreen = camera->WorldToScreenPoint(subject.position());
    EXPECT_GT(onScreen.z, 0.0f) << "in front of the camera";
    EXPECT_NEAR(onScreen.x, 320, 200);
    EXPECT_NEAR(onScreen.y, 180, 140);
}

// While the camera rides with the bullet, the player sees it flying at the animal: both are in
// the picture, and the animal is drawn, from the first metres of the flight to the hit.
TEST_P(BulletTimeRenderTest, FollowingTheBulletShowsTheTargetAhead) {
    const StageShot& shot = GetParam();
    auto* cam = StartReplay(shot.effect);
    ASSERT_NE(cam, nullptr);
    const Camera* camera = cam->GetComponent<Camera>();
    for (float share : {0.2f, 0.45f, 0.7f, 0.9f}) {
        if (share >= shot.ridesUntil) break;
        SCOPED_TRACE(testing::Message() << shot.effect << " at " << share << " of the path");
        StepUntilTravelled(share);
        world.Step(1.0 / 60.0, 3);
        ASSERT_EQ(cam->m_currentPositionType, Position::OnBullet) << "a follow stage";
        ASSERT_FALSE(cam->m_bulletsPathFinished);
        for (const Vector3& point : {bullet->transform().position(), stag->transform().position()}) {
            const Vector3 v = camera->WorldToViewportPoint(point);
            EXPECT_GT(v.z, 0.0f) << "in front of the camera";
            EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1)
                << "(" << point.x << ", " << point.y << ", " << point.z << ") at viewport (" << v.x
                << ", " << v.y << ")";
        }
        const auto image = testing_support::Shoot(
            world, testing_support::RenderOutputFolder("longshot-bullettime") /
                       (std::string("follow_") + shot.effect + "_" +
                        std::to_string(int(share * 100)) + ".png"));
        ASSERT_EQ(image.width, 640);
        int stagPixels = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (testing_support::Difference(image.At(x, y), kStagColor) < 0.1f) ++stagPixels;
        EXPECT_GT(stagPixels, 20) << "the animal is drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, BulletTimeRenderTest,
                         ::testing::Values(StageShot{"FollowBehind", 0.4f, 1.0f},
                                           StageShot{"SideTracking", 0.5f, 1.0f},
                                           StageShot{"TargetOrbit", 1.0f, 0.6f}),
                         [](const auto& info) { return std::string(info.param.effect); });

}  // namespace
}  // namespace game
