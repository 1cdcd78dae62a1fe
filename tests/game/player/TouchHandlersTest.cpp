/*
 * Calls the handlers behind the on-screen buttons directly and checks what they do to the rifle,
 * the aim-only controls, the zoom slider and the ballistic zero. The fixture wires a
 * DemoMobileController to a real rifle and slider, so a handler's effect is read from those
 * objects. Aim is held twice, once by the rifle and once as the controller's own toggle, and the
 * two may differ. A last test covers the label that shows a target's distance.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/DemoMobileController.h"
#include "game/player/DemoTargetDistanceToText.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/PlayerWeaponController.h"
#include "tests/game/player/RigFixture.h"

namespace game::testing {
namespace {

class TouchTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        engine::GameObject* r = Inactive("Rifle");
        rifle = r->AddComponent<PlayerWeaponController>();
        rifle->m_bulletProperties = Bullet();
        r->SetActive(true);
        // Made without Inactive, so when a test finds it hidden, the controls must have hidden it.
        aimOnly = world.Create("ZoomIn");
        engine::GameObject* sliderObject = engine::GameObject::Create("zoomSlider", nullptr, true);
        slider = sliderObject->AddComponent<engine::ui::Slider>();
        slider->minValue = 3;
        slider->maxValue = 40;
        engine::GameObject* c = Inactive("Controls");
        controls = c->AddComponent<DemoMobileController>();
        // The links to rifle, aim-only controls and slider are made while the object is inactive,
        // so they are in place when the controller starts.
        controls->m_weaponController = rifle;
        controls->m_controlsToEnableOnlyInAim = {aimOnly};
        controls->zoomSlider = slider;
        c->SetActive(true);
        world.Step();
    }

    PlayerWeaponController* rifle = nullptr;
    engine::GameObject* aimOnly = nullptr;
    engine::ui::Slider* slider = nullptr;
    DemoMobileController* controls = nullptr;
};

TEST_F(TouchTest, TheAimButtonTogglesAndResetsTheSlider) {
    EXPECT_FALSE(aimOnly->activeSelf()) << "aim-only controls start hidden";
    struct Press {
        bool running;
        bool aiming, toggle;
    };
    // While running the rifle refuses to aim, yet the toggle and its controls flip.
    const Press presses[] = {{false, true, true},
                             {false, false, false},
                             {true, false, true},
                             {true, false, false},
                             {false, true, true}};
    for (const Press& p : presses) {
        PlayerMovementController::s_motionState =
            p.running ? PlayerMotionState::Running : PlayerMotionState::Idling;
        // Moved away from 30 before each press, so the value read at the end shows a reset on
        // switching aim off as well as on.
        slider->SetValue(10);
        controls->PointerDown_AimButton();
        EXPECT_EQ(rifle->IsAiming(), p.aiming);
        EXPECT_EQ(controls->IsControlsInAimEnabled(), p.toggle);
        EXPECT_EQ(aimOnly->activeSelf(), p.toggle);
        EXPECT_EQ(slider->value(), 30.0f);
    }
}

TEST_F(TouchTest, FireAndReloadButtonsActAsTheRifleDoes) {
    world.StepSeconds(0.1);
    controls->PointerDown_FireButton();
    EXPECT_EQ(rifle->AvailableAmmo(), 14);
    // No frame passes between the two presses, so game time has not moved and the second shot must
    // be refused.
    controls->PointerDown_FireButton();  // inside the rate of fire
    EXPECT_EQ(rifle->AvailableAmmo(), 14);
    // A reload is accepted right after a shot; the rate of fire does not hold it back.
    controls->PointerDown_ReloadButton();
    EXPECT_TRUE(rifle->IsReloading());
}

TEST_F(TouchTest, ZoomWithoutAScopeDoesNothing) {
    controls->PointerDown_ZoomIn();
    controls->PointerDown_ZoomOut();
    controls->UpdateSliderValue();
    // The calls above have nothing to change without a scope, so the test passes when they return
    // normally.
    SUCCEED();
}

TEST_F(TouchTest, ZeroButtonsCycleTheBallisticZero) {
    controls->PointerDown_ZeroDistanceUpButton();
    EXPECT_EQ(system->CurrentZeroDistance(), 200.0f);
    controls->PointerDown_ZeroDistanceDownButton();
    // The first press goes from 200 back to 100. The second must stay there, as wrapping round the
    // list of three would give 300.
    controls->PointerDown_ZeroDistanceDownButton();
    EXPECT_EQ(system->CurrentZeroDistance(), 100.0f);
}

TEST_F(TouchTest, DistanceLabelShowsWholeMetres) {
    auto* camera = world.Create("Camera")->AddComponent<engine::render::Camera>();
    camera->gameObject().SetTag("MainCamera");
    // The tag is set after the component was added, so switching the camera off and on lets it be
    // enabled again with the tag in place.
    camera->SetEnabled(false);
    camera->SetEnabled(true);
    engine::GameObject* target = world.Create("Target");
    // The camera is left at the origin, so the distance is 12.6 m. The expected 13 shows rounding,
    // as cutting off the fraction would give 12.
    target->transform().SetPosition({0, 0, 12.6f});
    engine::GameObject* label = Inactive("Label");
    // Attached without keeping its world position, so the label sits on the target and shares its
    // distance from the camera.
    label->transform().SetParent(&target->transform(), false);
    label->AddComponent<engine::ui::Text>();
    label->AddComponent<DemoTargetDistanceToText>();
    label->SetActive(true);
    world.Step();
    EXPECT_EQ(TextOf(*label), "13 M");
}

}  // namespace
}  // namespace game::testing
