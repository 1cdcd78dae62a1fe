/*
 * Checks key and mouse button state frame by frame, and the mapping between key codes and their
 * names. Injected changes wait until the next frame, which works out the down, held and up flags
 * together; down and up last for that one frame, held lasts until the release. Mouse buttons run
 * through the same key state, so either set of calls can read them.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/input/InputFixture.h"

namespace engine::test {
namespace {

// Groups the three flags so that one comparison checks them all; the order in the braces is down,
// held, up.
struct KeyState {
    bool down, held, up;
    friend bool operator==(const KeyState&, const KeyState&) = default;
};

KeyState StateOf(KeyCode key) {
    return {Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)};
}

// GoogleTest finds this through the argument's namespace and uses it to print readable values when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const KeyState& s) {
    return out << "{down " << s.down << ", held " << s.held << ", up " << s.up << "}";
}

TEST_F(InputTest, AKeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    Press(KeyCode::R);
    EXPECT_EQ(StateOf(KeyCode::R), (KeyState{false, false, false})) << "applied only at a frame";
    Frame();
    EXPECT_EQ(StateOf(KeyCode::R), (KeyState{true, true, false}));
    Frame();
    EXPECT_EQ(StateOf(KeyCode::R), (KeyState{false, true, false}));
    Release(KeyCode::R);
    Frame();
    EXPECT_EQ(StateOf(KeyCode::R), (KeyState{false, false, true}));
    Frame();
    EXPECT_EQ(StateOf(KeyCode::R), (KeyState{false, false, false}));
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesReadsAsBothInTheNextFrame) {
    Press(KeyCode::Space);
    Release(KeyCode::Space);
    Frame();
    // Held is the state at the end of the batch, hence false, yet both edges are kept so that a
    // quick tap is not lost.
    EXPECT_EQ(StateOf(KeyCode::Space), (KeyState{true, false, true}));
}

TEST_F(InputTest, APressOfAHeldKeyIsNotANewPress) {
    Press(KeyCode::LeftShift);
    Frame();
    // Only a change from up to down counts as a press, so the second press leaves down false.
    Press(KeyCode::LeftShift);
    Frame();
    EXPECT_EQ(StateOf(KeyCode::LeftShift), (KeyState{false, true, false}));
}

TEST_F(InputTest, MouseButtonsAreTheMouseKeys) {
    input.InjectMouseButton(1, true);
    // Button 1 goes in as a mouse button and button 0 as a key; both must show up through either
    // kind of read.
    Press(KeyCode::Mouse0);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    EXPECT_FALSE(Input::GetMouseButton(7)) << "no such button";
    input.InjectMouseButton(1, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, AnyKeyCoversKeysAndMouseButtons) {
    EXPECT_FALSE(Input::anyKey());
    input.InjectMouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    input.InjectMouseButton(0, false);
    Frame();
    EXPECT_FALSE(Input::anyKey());
}

TEST(InputWithoutModuleTest, NothingIsPressedAndNoAxisMoves) {
    // This world has no InputModule, so the static calls must fall back to neutral answers: zero,
    // false or a touch with finger -1. Mouse simulation still reads as on.
    testing_support::TestWorld world;
    world.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_TRUE(Input::simulateMouseWithTouches());
    Input::SetSimulateMouseWithTouches(false);  // ignored, not a crash
}

TEST(KeyCodeTest, NamesReadAsKeysWhateverTheirCase) {
    const struct {
        const char* name;
        KeyCode key;
    } cases[] = {
        {"Escape", KeyCode::Escape},   {"LeftShift", KeyCode::LeftShift},
        {"Space", KeyCode::Space},     {"R", KeyCode::R},
        {"Mouse0", KeyCode::Mouse0},   {"Mouse6", KeyCode::Mouse6},
        {"Alpha4", KeyCode::Alpha4},   {"leftshift", KeyCode::LeftShift},
        {"UpArrow", KeyCode::UpArrow}, {"F12", KeyCode::F12},
        {"", KeyCode::None},           {"None", KeyCode::None},
        {"Shift", KeyCode::None},      {"Mouse7", KeyCode::None},
        {"Count", KeyCode::None},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
}

TEST(KeyCodeTest, EveryKeyReadsBackFromItsName) {
    // Each value from 1 up to the count needs a name of its own: two keys sharing one would both
    // read back as the same key.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(KeyCode::Count), "None");
}

}  // namespace
}  // namespace engine::test
