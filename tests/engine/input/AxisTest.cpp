/*
 * Checks how keys, mouse motion and virtual input turn into axis values. Tests inject input
 * through the fixture, step frames of 0.1 s so that the module applies it, then read it back
 * through the static Input calls. GetAxisRaw shows the target of a key axis at once, while GetAxis
 * moves toward it over time, so expected values depend on how many frames were stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/input/InputFixture.h"

namespace engine::test {
namespace {

using AxisTest = InputTest;

TEST_F(AxisTest, EveryMovementKeyDrivesItsAxisAndSign) {
    const struct {
        KeyCode key;
        const char* axis;
        float sign;
    } cases[] = {
        {KeyCode::D, "Horizontal", 1},  {KeyCode::RightArrow, "Horizontal", 1},
        {KeyCode::A, "Horizontal", -1}, {KeyCode::LeftArrow, "Horizontal", -1},
        {KeyCode::W, "Vertical", 1},    {KeyCode::UpArrow, "Vertical", 1},
        {KeyCode::S, "Vertical", -1},   {KeyCode::DownArrow, "Vertical", -1},
    };
    for (const auto& c : cases) {
        Press(c.key);
        Frame();
        EXPECT_EQ(Input::GetAxisRaw(c.axis), c.sign) << KeyCodeName(c.key);
        Release(c.key);
        // The cases share one world, so these ten frames let the axis ease back to 0 before the
        // next key is tried.
        world.Step(kFrame, 10);
        EXPECT_EQ(Input::GetAxis(c.axis), 0) << KeyCodeName(c.key);
    }
}

TEST_F(AxisTest, TheSmoothedAxisEasesInAtItsSensitivityAndOutAtItsGravity) {
    Press(KeyCode::D);
    std::vector<float> in;
    for (int i = 0; i < 4; ++i) {
        Frame();
        in.push_back(Input::GetAxis("Horizontal"));
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    }
    // The axis gains 3 per second, so 0.3 in a 0.1 s frame. The fourth step would reach 1.2 and is
    // capped at exactly 1.
    EXPECT_NEAR(in[0], 0.3f, 1e-5f);
    EXPECT_NEAR(in[1], 0.6f, 1e-5f);
    EXPECT_NEAR(in[2], 0.9f, 1e-5f);
    EXPECT_EQ(in[3], 1.0f);

    Release(KeyCode::D);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f);
}

TEST_F(AxisTest, TurningToTheOtherSideStartsFromZero) {
    Press(KeyCode::D);
    world.Step(kFrame, 5);
    Release(KeyCode::D);
    Press(KeyCode::A);
    // Easing on from 1 would give 0.7 here. The change of sign drops the old value first, so one
    // frame yields 0 - 0.3.
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
}

TEST_F(AxisTest, OppositeKeysTogetherCancel) {
    Press(KeyCode::W);
    Press(KeyCode::DownArrow);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST_F(AxisTest, TheAxesEaseWhileTheGameIsFrozen) {
    Time::SetTimeScale(0);
    Press(KeyCode::W);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);
}

TEST_F(AxisTest, MouseAxesAreThisFramesMotionScaledPositiveRightAndUp) {
    input.InjectMouseMove({100, 100});
    Frame();
    // Both moves fall in one frame and add up: (100, 100) to (130, 80) is (30, -20), and the
    // factor 0.1 makes that 3 and -2.
    input.InjectMouseMove({120, 90});
    input.InjectMouseMove({130, 80});
    Frame();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), -2.0f, 1e-5f);
    EXPECT_EQ(Input::mousePosition(), (Vector3{130, 80, 0}));
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "a still mouse gives nothing";
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
}

TEST_F(AxisTest, AVirtualAxisAddsFromTheNextFrameUntilSetToZero) {
    input.SetVirtualAxis("Horizontal", 0.5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f) << "not eased";

    Press(KeyCode::D);
    // The key and the virtual value sum to 1.5 before the clamp.
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1) << "clamped to the axis range";

    input.SetVirtualAxis("Horizontal", 0);
    Release(KeyCode::D);
    world.Step(kFrame, 10);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

TEST_F(AxisTest, AVirtualAxisOfANewNameIsReadable) {
    // A name first set here has no clamp to 1, and it stays known after going back to zero, so
    // reading it logs nothing.
    input.SetVirtualAxis("Throttle", 2.5f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Throttle"), 2.5f);
    input.SetVirtualAxis("Throttle", 0);
    Frame();
    EXPECT_EQ(Input::GetAxis("Throttle"), 0);
    EXPECT_FALSE(world.log().Contains("Throttle"));
}

TEST_F(AxisTest, AnUnknownAxisReadsZeroAndIsLoggedOnce) {
    EXPECT_EQ(Input::GetAxis("Jump"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0);
    // Two reads through different calls share the one log entry.
    EXPECT_EQ(world.log().Count("Input axis \"Jump\" is not set up"), 1);
}

}  // namespace
}  // namespace engine::test
