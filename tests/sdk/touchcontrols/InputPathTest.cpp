/*
 * Feeds touches and mouse events to the input module and checks what a component's Update reads
 * through TouchControls. The fixture loads the shared scene and adds a RigReader, which appends
 * one Seen per update. Tests inject first and then call Frame(), which steps the world once and
 * returns the newest record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIModule.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "sdk/touchcontrols/TouchControlsModule.h"
#include "tests/sdk/touchcontrols/ControlsScene.h"
#include "tests/support/TestWorld.h"

namespace sdk::test {
namespace {

using engine::TouchPhase;
using engine::Vector2;

// What a player controller reads in its frame step.
class RigReader : public engine::Component {
public:
    struct Seen {
        Vector2 move{0, 0};
        Vector2 look{0, 0};
        bool jumpDown = false;
        bool sprint = false;
    };
    std::vector<Seen> seen;
    void Update() override {
        seen.push_back({{TouchControls::GetAxis("Horizontal"), TouchControls::GetAxis("Vertical")},
                        {TouchControls::GetAxis("Mouse X"), TouchControls::GetAxis("Mouse Y")},
                        TouchControls::GetButtonDown("Jump"),
                        TouchControls::GetButton("Sprint")});
    }
};

// Fingers and the mouse as the input layer gets them, through the UI to the controls, read by
// game code in the same frame.
class InputPathTest : public ::testing::Test {
protected:
    InputPathTest() {
        // The positions in ControlsScene.h hold only at this size: Jump is anchored 100 left of
        // the right edge, so 800 - 100 gives its x of 700.
        engine::Screen::SetSize(800, 600);
        input = &world.engine().AddModule<engine::InputModule>();
        world.engine().AddModule<engine::ui::UIModule>();
        world.engine().AddModule<TouchControlsModule>();
        EXPECT_TRUE(world.LoadSceneJson(kControls));
        reader = world.Create("Rig")->AddComponent<RigReader>();
        world.Step();
    }
    RigReader::Seen Frame() {
        world.Step();
        return reader->seen.back();
    }

    testing_support::TestWorld world;
    engine::InputModule* input = nullptr;
    RigReader* reader = nullptr;
};

TEST_F(InputPathTest, FingersOnTheStickTheButtonsAndThePadReachGameCodeInTheirFrame) {
    input->InjectTouch(0, TouchPhase::Began, kStick);
    input->InjectTouch(1, TouchPhase::Began, kJump);
    input->InjectTouch(2, TouchPhase::Began, kPad);
    const auto landed = Frame();
    EXPECT_TRUE(landed.jumpDown);
    EXPECT_EQ(landed.move, (Vector2{0, 0}));

    // 40 pixels over the stick's range of 80 reads as 0.5, while the pad reports the 12 pixels
    // moved as they are.
    input->InjectTouch(0, TouchPhase::Moved, kStick + Vector2{0, 40});
    input->InjectTouch(2, TouchPhase::Moved, kPad + Vector2{12, 0});
    const auto moved = Frame();
    EXPECT_FALSE(moved.jumpDown) << "down for one frame only";
    EXPECT_NEAR(moved.move.y, 0.5f, 1e-4f);
    EXPECT_NEAR(moved.look.x, 12.0f, 1e-4f);

    EXPECT_EQ(Frame().look, (Vector2{0, 0})) << "fingers held still";

    // The finger lifts while still 40 pixels off centre, so the zero comes from the release and
    // not from the position.
    input->InjectTouch(0, TouchPhase::Ended, kStick + Vector2{0, 40});
    EXPECT_EQ(Frame().move, (Vector2{0, 0}));
}

TEST_F(InputPathTest, ATapOnJumpWithinOneFrameStillJumpsOnce) {
    input->InjectTouch(0, TouchPhase::Began, kJump);
    // Both events arrive before the frame runs. The press must still be seen although the finger
    // is already gone when Update reads it.
    input->InjectTouch(0, TouchPhase::Ended, kJump);
    EXPECT_TRUE(Frame().jumpDown);
    EXPECT_FALSE(Frame().jumpDown);
}

TEST_F(InputPathTest, TheMouseDragsTheStickOnADesktop) {
    // The button event carries no position, so the mouse has to be over the stick before it is
    // pressed.
    input->InjectMouseMove(kStick);
    input->InjectMouseButton(0, true);
    Frame();
    input->InjectMouseMove(kStick + Vector2{-80, 0});
    EXPECT_NEAR(Frame().move.x, -1.0f, 1e-4f);
    input->InjectMouseButton(0, false);
    EXPECT_EQ(Frame().move, (Vector2{0, 0}));
}

TEST_F(InputPathTest, SprintIsHeldWhileTheFingerStays) {
    input->InjectTouch(5, TouchPhase::Began, kSprint);
    // Three frames, so the last record shows the button held well after the frame in which it went
    // down.
    world.Step(1.0 / 60, 3);
    EXPECT_TRUE(reader->seen.back().sprint);
    input->InjectTouch(5, TouchPhase::Ended, kSprint);
    EXPECT_FALSE(Frame().sprint);
}

}  // namespace
}  // namespace sdk::test
