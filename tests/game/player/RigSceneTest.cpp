/*
 * Plays the assembled test scene the way a player would: through taps on its on-screen buttons and
 * through the current view aim. SetUp registers physics, UI and touch modules before loading the
 * scene, then lets it run for half a second. The tests find objects by name, tap the centre of
 * their rectangles and read labels or hit counts, so renaming an object in the scene breaks them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ViewAim.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "game/player/DemoHitReporter.h"
#include "game/player/PlayerWeaponController.h"
#include "sdk/touchcontrols/TouchControlsModule.h"
#include "tests/support/TestWorld.h"

namespace game::testing {
namespace {

// The rig's test scene, with the player prefab, the ballistic system and targets.
class RigSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is fixed before the scene loads because Tap works in screen positions that
        // follow from the layout.
        engine::Screen::SetSize(1280, 720);
        world.engine().AddModule<engine::PhysicsWorld>();
        world.engine().AddModule<engine::ui::UIModule>();
        world.engine().AddModule<sdk::TouchControlsModule>();
        // A fatal failure in SetUp keeps the test body from running, so a scene that does not load
        // is reported once, here.
        ASSERT_TRUE(world.LoadScene("RigTest"));
        world.StepSeconds(0.5);
    }

    engine::GameObject& Find(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    std::string Text(const char* name) { return Find(name).GetComponent<engine::ui::Text>()->text; }

    void Tap(const char* name) {
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(&Find(name).transform());
        ASSERT_NE(rect, nullptr);
        // The tap goes in at a screen position instead of calling the button's handler, so it also
        // proves that something in the UI accepts a tap there.
        ASSERT_NE(engine::ui::TapAt(engine::ui::ScreenCenterOf(*rect)), nullptr) << name;
    }

    void LookAt(const char* target) {
        engine::ViewAim* aim = engine::ViewAim::current();
        ASSERT_NE(aim, nullptr);
        // Aims one metre above the target's origin instead of at the origin itself.
        const engine::Vector3 centre =
            Find(target).transform().position() + engine::Vector3(0, 1, 0);
        const engine::Vector3 d = centre - aim->eyePosition();
        // Yaw is measured from +z towards +x, pitch from the horizontal. An offset of (3, 5, 4)
        // gives a yaw of about 36.9 degrees and, with a horizontal distance of 5, a pitch of 45.
        aim->SetYawPitch(std::atan2(d.x, d.z) * engine::math::Rad2Deg,
                         std::atan2(d.y, std::hypot(d.x, d.z)) * engine::math::Rad2Deg);
        world.Step();
    }

    testing_support::TestWorld world;
};

TEST_F(RigSceneTest, TheRigStartsReadyWithItsAimOnlyControlsHidden) {
    EXPECT_TRUE(Find("Player").CompareTag("Player"));
    EXPECT_EQ(Text("m_ammoText"), "15 / 45");
    // The search by name does not return inactive objects, so a null result means hidden here. The
    // same list is searched again after the aim button is tapped and must then be found.
    for (const char* name : {"ZoomIn", "ZoomOut", "zoomSlider", "ZeroDistanceUpButton",
                             "ZeroDistanceDownButton", "HoldBreathButton"})
        EXPECT_EQ(engine::GameObject::Find(name), nullptr) << name << " shows before aiming";
    Tap("AimButton");
    world.StepSeconds(0.5);
    for (const char* name : {"ZoomIn", "ZoomOut", "zoomSlider", "ZeroDistanceUpButton",
                             "ZeroDistanceDownButton", "HoldBreathButton"})
        EXPECT_NE(engine::GameObject::Find(name), nullptr) << name << " hidden while aiming";
    EXPECT_EQ(Text("m_zoomLevelText"), "4x");
    EXPECT_EQ(Text("m_zeroDistanceText"), "100");
}

TEST_F(RigSceneTest, ATapOnFireHitsTheTargetTheViewIsOn) {
    struct Case {
        const char* target;
        int zeroSteps;  // taps on zero-up while aimed, from 100 m
    };
    for (const Case c : {Case{"Target50", 0}, Case{"Target200", 1}, Case{"Target400", 3}}) {
        SCOPED_TRACE(c.target);
        // Aiming comes first because the zero buttons are hidden until then. The view is turned
        // only after those taps, right before the shot.
        Tap("AimButton");
        for (int i = 0; i < c.zeroSteps; ++i) Tap("ZeroDistanceUpButton");
        LookAt(c.target);
        world.StepSeconds(0.5);
        // Compared as a difference, so exactly one new hit is required whatever the counter held
        // before.
        const int before = Find(c.target).GetComponent<DemoHitReporter>()->hits();
        Tap("FireButton");
        world.StepSeconds(1.0);
        EXPECT_EQ(Find(c.target).GetComponent<DemoHitReporter>()->hits(), before + 1);
        // Undone while still aiming, since the button disappears with the aim. The next case
        // counts its taps from 100 m again.
        for (int i = 0; i < c.zeroSteps; ++i) Tap("ZeroDistanceDownButton");
        Tap("AimButton");
        world.StepSeconds(2.0);
    }
    // Three shots out of a magazine of 15 leave 12, and without a reload the 45 spare rounds are
    // untouched.
    EXPECT_EQ(Text("m_ammoText"), "12 / 45");
}

}  // namespace
}  // namespace game::testing
