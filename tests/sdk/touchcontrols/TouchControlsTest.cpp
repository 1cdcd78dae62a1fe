/*
 * Calls the TouchControls setters directly and checks what a component reads in its Update on the
 * following frames. JumpReader records one Seen per update, and Frame() steps the world once and
 * returns the latest. The last two tests do without the fixture: one has no module, the other
 * builds two engines in turn.
 */
#include "sdk/touchcontrols/TouchControls.h"

#include <gtest/gtest.h>

#include <vector>

#include "sdk/touchcontrols/TouchControlsModule.h"
#include "tests/support/TestWorld.h"

namespace sdk::test {
namespace {

// Records what game code reads in its frame step.
class JumpReader : public engine::Component {
public:
    struct Seen {
        bool down, held, up;
        float horizontal, lookX;
        // Lets a test compare a whole frame at once, in the order down, held, up, horizontal,
        // lookX. The floats are compared exactly, which suits the small whole numbers used here.
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    std::vector<Seen> seen;
    void Update() override {
        seen.push_back({TouchControls::GetButtonDown("Jump"), TouchControls::GetButton("Jump"),
                        TouchControls::GetButtonUp("Jump"), TouchControls::GetAxis("Horizontal"),
                        TouchControls::GetAxis("Mouse X")});
    }
};

class TouchControlsTest : public ::testing::Test {
protected:
    TouchControlsTest() {
        world.engine().AddModule<TouchControlsModule>();
        reader = world.Create("Reader")->AddComponent<JumpReader>();
        world.Step();
        // Drops the record of the set-up frame, so `seen` starts with the test's own first frame.
        reader->seen.clear();
    }
    JumpReader::Seen Frame() {
        world.Step();
        return reader->seen.back();
    }

    testing_support::TestWorld world;
    JumpReader* reader = nullptr;
};

using Seen = JumpReader::Seen;

TEST_F(TouchControlsTest, AButtonIsDownForOneFrameHeldUntilReleasedThenUpForOneFrame) {
    EXPECT_TRUE(TouchControls::SetButtonDown("Jump"));
    EXPECT_EQ(Frame(), (Seen{true, true, false, 0, 0}));
    EXPECT_EQ(Frame(), (Seen{false, true, false, 0, 0}));
    TouchControls::SetButtonUp("Jump");
    EXPECT_EQ(Frame(), (Seen{false, false, true, 0, 0}));
    EXPECT_EQ(Frame(), (Seen{false, false, false, 0, 0}));
}

// Presses are counted: two presses and one release leave one, so the button stays held with no up
// edge, and the second release brings it to zero. The stray release at the start must not take the
// count below zero, or the two presses would add up to only one.
TEST_F(TouchControlsTest, PressesNestAndAReleaseWithoutAPressIsNothing) {
    TouchControls::SetButtonUp("Jump");
    EXPECT_EQ(Frame(), (Seen{false, false, false, 0, 0}));
    TouchControls::SetButtonDown("Jump");
    TouchControls::SetButtonDown("Jump");
    Frame();
    TouchControls::SetButtonUp("Jump");
    EXPECT_EQ(Frame(), (Seen{false, true, false, 0, 0})) << "one press still holds it";
    TouchControls::SetButtonUp("Jump");
    EXPECT_EQ(Frame(), (Seen{false, false, true, 0, 0}));
}

TEST_F(TouchControlsTest, ButtonsAreReadByName) {
    TouchControls::SetButtonDown("Sprint");
    Frame();
    EXPECT_TRUE(TouchControls::GetButton("Sprint"));
    EXPECT_FALSE(TouchControls::GetButton("Jump"));
    // A name that was never pressed reads as not held.
    EXPECT_FALSE(TouchControls::GetButton("Fire"));
}

TEST_F(TouchControlsTest, AHeldAxisStaysAndAFramesMovementGoes) {
    EXPECT_TRUE(TouchControls::SetAxis("Horizontal", 1));
    EXPECT_TRUE(TouchControls::AddAxisDelta("Mouse X", 2));
    TouchControls::AddAxisDelta("Mouse X", 3);
    // The two deltas add up to 2 + 3 = 5 for one frame. In the next the movement is back to 0,
    // while Horizontal keeps the 1 it was set to.
    EXPECT_EQ(Frame(), (Seen{false, false, false, 1, 5}));
    EXPECT_EQ(Frame(), (Seen{false, false, false, 1, 0}));
    TouchControls::SetAxis("Horizontal", 0);
    EXPECT_EQ(Frame(), (Seen{false, false, false, 0, 0}));
    EXPECT_EQ(TouchControls::GetAxis("Vertical"), 0) << "never set";
}

// Without the module the setters return false, and reads give zero or false instead of failing.
TEST(TouchControlsWithoutModuleTest, ReadsAreEmptyAndSettersSayTheyDidNothing) {
    testing_support::TestWorld world;
    EXPECT_FALSE(TouchControls::SetAxis("Horizontal", 1));
    EXPECT_FALSE(TouchControls::SetButtonDown("Jump"));
    EXPECT_FALSE(TouchControls::AddAxisDelta("Mouse X", 1));
    EXPECT_FALSE(TouchControls::SetButtonUp("Jump"));
    world.Step();
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(TouchControls::GetButtonDown("Jump"));
    EXPECT_FALSE(TouchControls::GetButton("Jump"));
}

TEST(TouchControlsPerEngineTest, AFreshEngineStartsWithNothingHeld) {
    {
        // The inner scope destroys the first engine with its button and axis still held, so
        // anything that outlived it would show up in the second.
        testing_support::TestWorld first;
        first.engine().AddModule<TouchControlsModule>();
        TouchControls::SetButtonDown("Jump");
        TouchControls::SetAxis("Horizontal", 1);
    }
    testing_support::TestWorld second;
    second.engine().AddModule<TouchControlsModule>();
    second.Step();
    EXPECT_FALSE(TouchControls::GetButton("Jump"));
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"), 0);
}

}  // namespace
}  // namespace sdk::test
