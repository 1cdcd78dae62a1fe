/*
 * Injects pointer events straight into the UI's event system and checks what TouchControls
 * reports, mostly without running a frame in between. Finger() sends one event for one pointer id;
 * Stick(), Look() and Knob() read the result. world.Step() marks a frame boundary, after which
 * look movement and the down and up edges are gone while held values stay.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "sdk/touchcontrols/TouchControlsModule.h"
#include "sdk/touchcontrols/TouchJoystick.h"
#include "sdk/touchcontrols/TouchPad.h"
#include "tests/sdk/touchcontrols/ControlsScene.h"
#include "tests/support/TestWorld.h"

namespace sdk::test {
namespace {

using engine::Vector2;
using Type = engine::ui::PointerEvent::Type;

class OnScreenControlsTest : public ::testing::Test {
protected:
    OnScreenControlsTest() {
        engine::Screen::SetSize(800, 600);
        world.engine().AddModule<engine::ui::UIModule>();
        world.engine().AddModule<TouchControlsModule>();
        EXPECT_TRUE(world.LoadSceneJson(kControls));
        world.Step();
        // A line logged above or below Info while the scene is set up fails the test here, before
        // its own checks run.
        for (const engine::LogLine& line : world.log().Lines())
            EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    }

    engine::GameObject* Object(std::string_view path) {
        return world.engine().activeScene().FindPath(path);
    }
    void Finger(Type type, Vector2 at, int id = 0) {
        engine::ui::EventSystem::current()->Inject({type, id, at, true});
    }
    Vector2 Stick() const {
        return {TouchControls::GetAxis("Horizontal"), TouchControls::GetAxis("Vertical")};
    }
    Vector2 Look() const {
        return {TouchControls::GetAxis("Mouse X"), TouchControls::GetAxis("Mouse Y")};
    }
    // The position is local to the stick, so {0, 0} means the knob is centred on it.
    Vector2 Knob() { return Vector2(Object("Canvas/Stick/Knob")->transform().localPosition()); }

    testing_support::TestWorld world;
};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// Axes are the offset divided by the range of 80, so {-20, 60} gives {-0.25, 0.75}. An offset
// longer than 80 keeps its direction and is cut to length 1: {100, 100} is about 141 long and
// gives 0.7071 on each axis. The knob follows the cut value, so a finger 200 pixels out leaves it
// at 80.
TEST_F(OnScreenControlsTest, DraggingTheStickGivesItsOffsetOverTheRangeWithinTheUnitCircle) {
    const struct {
        Vector2 offset;  // from the stick's centre, in pixels
        Vector2 axes;
        const char* what;
    } cases[] = {
        {{0, 0}, {0, 0}, "the centre"},
        {{40, 0}, {0.5f, 0}, "half way right"},
        {{0, -80}, {0, -1}, "fully down"},
        {{-20, 60}, {-0.25f, 0.75f}, "up and left"},
        {{200, 0}, {1, 0}, "beyond the range"},
        {{100, 100}, {0.7071068f, 0.7071068f}, "a diagonal beyond the range"},
    };
    // One press serves all the rows. Each move is measured from the stick's centre and not from
    // the last position, so the order of the rows does not matter.
    Finger(Type::Down, kStick);
    for (const auto& c : cases) {
        Finger(Type::Move, kStick + c.offset);
        ExpectNear(Stick(), c.axes, c.what);
        ExpectNear(Knob(), c.axes * 80.0f, c.what);
    }
}

TEST_F(OnScreenControlsTest, LettingGoOfTheStickCentresItAndZeroesTheAxes) {
    Finger(Type::Down, kStick + Vector2{30, 30});
    // 30 / 80 = 0.375, read before any move event.
    ExpectNear(Stick(), {0.375f, 0.375f}, "a landing off centre counts at once");
    Finger(Type::Move, kStick + Vector2{60, 0});
    Finger(Type::Up, kStick + Vector2{60, 0});
    ExpectNear(Stick(), {0, 0}, "released");
    ExpectNear(Knob(), {0, 0}, "released");
    world.Step();
    ExpectNear(Stick(), {0, 0}, "still released a frame later");
}

TEST_F(OnScreenControlsTest, ASecondFingerOnTheStickChangesNothing) {
    Finger(Type::Down, kStick + Vector2{40, 0}, 0);
    Finger(Type::Down, kStick + Vector2{-40, 0}, 1);
    // If the second finger counted, this move would turn the axis to -1, and its release below
    // would zero it. The first finger's 40 / 80 has to survive both.
    Finger(Type::Move, kStick + Vector2{-80, 0}, 1);
    Finger(Type::Up, kStick, 1);
    ExpectNear(Stick(), {0.5f, 0}, "the first finger holds it");
}

// 12 / 80 = 0.15 lies under the dead zone of 0.2 and reads as zero. 20 / 80 = 0.25 lies outside
// and is reported unchanged, not rescaled from the edge of the zone.
TEST_F(OnScreenControlsTest, SmallOffsetsWithinTheDeadZoneReadAsZero) {
    Object("Canvas/Stick")->GetComponent<TouchJoystick>()->deadZone = 0.2f;
    Finger(Type::Down, kStick + Vector2{12, 0});
    ExpectNear(Stick(), {0, 0}, "inside the dead zone");
    Finger(Type::Move, kStick + Vector2{20, 0});
    ExpectNear(Stick(), {0.25f, 0}, "outside it");
}

TEST_F(OnScreenControlsTest, HidingAHeldStickLetsGoOfIt) {
    Finger(Type::Down, kStick + Vector2{80, 0});
    // No Up event is sent: deactivating the object alone has to zero the axes.
    Object("Canvas/Stick")->SetActive(false);
    ExpectNear(Stick(), {0, 0}, "hidden");
}

TEST_F(OnScreenControlsTest, DraggingTheLookPadGivesThisFramesMovementInCanvasUnits) {
    Finger(Type::Down, kPad);
    Finger(Type::Move, kPad + Vector2{6, -2});
    // Positions are absolute, so this move adds only {4, -3} to the earlier {6, -2}, which makes
    // {10, -5}.
    Finger(Type::Move, kPad + Vector2{10, -5});
    ExpectNear(Look(), {10, -5}, "every movement of the frame adds up");
    world.Step();
    ExpectNear(Look(), {0, 0}, "a finger held still");

    Object("Canvas")->GetComponent<engine::ui::Canvas>()->scaleFactor = 2;
    world.Step();
    // The finger was left at {10, -5}, so it travels 20 pixels here, and a scale factor of 2 makes
    // that 10 canvas units.
    Finger(Type::Move, kPad + Vector2{30, -5});
    ExpectNear(Look(), {10, 0}, "two pixels to a canvas unit");
}

TEST_F(OnScreenControlsTest, TheLookPadScalesBySensitivityAndFollowsOneFinger) {
    Object("Canvas/LookPad")->GetComponent<TouchPad>()->sensitivity = {0.5f, 2};
    Finger(Type::Down, kPad, 3);
    Finger(Type::Down, kPad + Vector2{-100, 0}, 4);
    Finger(Type::Move, kPad + Vector2{8, 4}, 3);
    Finger(Type::Move, kPad + Vector2{-50, 50}, 4);
    // Finger 3 moved {8, 4}, scaled per axis to 8 * 0.5 = 4 and 4 * 2 = 8. Finger 4 adds nothing.
    ExpectNear(Look(), {4, 8}, "only the finger that landed first looks");
    Finger(Type::Up, kPad + Vector2{8, 4}, 3);
    // Clears the movement finger 3 left in this frame, so a value read below could only come from
    // finger 4.
    world.Step();
    Finger(Type::Move, kPad + Vector2{-40, 50}, 4);
    ExpectNear(Look(), {0, 0}, "a finger that landed while another looked does not take over");
}

TEST_F(OnScreenControlsTest, AButtonOverThePadIsDownOnceThenHeldThenUp) {
    Finger(Type::Down, kJump);
    EXPECT_TRUE(TouchControls::GetButtonDown("Jump"));
    EXPECT_TRUE(TouchControls::GetButton("Jump"));
    // Jump lies over the right half of the screen, which the pad covers. The drag would show up as
    // look movement if the pad received it too.
    Finger(Type::Move, kJump + Vector2{20, 20});
    ExpectNear(Look(), {0, 0}, "the button takes the finger, not the pad");
    world.Step();
    EXPECT_FALSE(TouchControls::GetButtonDown("Jump"));
    EXPECT_TRUE(TouchControls::GetButton("Jump"));
    Finger(Type::Up, kJump);
    EXPECT_TRUE(TouchControls::GetButtonUp("Jump"));
    EXPECT_FALSE(TouchControls::GetButton("Jump"));
    world.Step();
    EXPECT_FALSE(TouchControls::GetButtonUp("Jump"));
    EXPECT_FALSE(TouchControls::GetButton("Sprint"));
}

// Four pointer ids act within a single frame, and each control must answer only to its own. The
// stick's 80 pixels are its full range and read as 1.
TEST_F(OnScreenControlsTest, StickButtonsAndPadWorkTogetherWithOneFingerEach) {
    Finger(Type::Down, kStick, 0);
    Finger(Type::Down, kSprint, 1);
    Finger(Type::Down, kPad, 2);
    Finger(Type::Move, kStick + Vector2{0, 80}, 0);
    Finger(Type::Move, kPad + Vector2{5, 0}, 2);
    Finger(Type::Down, kJump, 3);
    ExpectNear(Stick(), {0, 1}, "the stick");
    ExpectNear(Look(), {5, 0}, "the pad");
    EXPECT_TRUE(TouchControls::GetButton("Sprint"));
    EXPECT_TRUE(TouchControls::GetButtonDown("Jump"));
}

TEST_F(OnScreenControlsTest, HidingAHeldButtonReleasesIt) {
    Finger(Type::Down, kSprint);
    // Gets past the frame of the press, so the button is simply held when it is hidden. Hiding
    // then has to produce the up edge without an Up event.
    world.Step();
    Object("Canvas/Sprint")->SetActive(false);
    EXPECT_FALSE(TouchControls::GetButton("Sprint"));
    EXPECT_TRUE(TouchControls::GetButtonUp("Sprint"));
}

}  // namespace
}  // namespace sdk::test
