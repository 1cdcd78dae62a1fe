/*
 * Compares what the game reads through the static Input queries with what the input module itself
 * holds, while an InputCapture is taken and after it ends. Tests inject keys, axes and touches,
 * take or drop captures in between, and step a frame before they read, since the order of
 * injection, capture and frame decides what the game has already seen. Something the game saw
 * start gets one visible end; something that began under the capture stays hidden until it is let
 * go.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputCapture.h"
#include "tests/engine/input/InputFixture.h"

namespace engine::test {
namespace {

using enum TouchPhase;

struct KeyState {
    bool down, held, up;
    friend bool operator==(const KeyState&, const KeyState&) = default;
};

std::ostream& operator<<(std::ostream& out, const KeyState& s) {
    return out << "{down " << s.down << ", held " << s.held << ", up " << s.up << "}";
}

// The order matches KeyState's fields. In the frame of a press both down and held are true, which
// is why kDown sets two flags.
KeyState StateOf(KeyCode key) {
    return {Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)};
}

std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (int i = 0; i < Input::touchCount(); ++i) phases.push_back(Input::GetTouch(i).phase);
    return phases;
}

class InputCaptureTest : public InputTest {
protected:
    // Optional so a test can end the capture midway. One still held at the end of a test goes
    // before the base fixture's world, as derived members are destroyed first.
    std::optional<InputCapture> capture;

    void Take() { capture = InputCapture::Take(); }
    void Give() { capture.reset(); }
};

constexpr KeyState kIdle{false, false, false};
constexpr KeyState kDown{true, true, false};
constexpr KeyState kHeld{false, true, false};
constexpr KeyState kUp{false, false, true};

TEST_F(InputCaptureTest, KeysTheGameSawGoUpOnceThenNothingReachesItUntilTheCaptureEnds) {
    Press(KeyCode::W);
    Frame();
    ASSERT_EQ(StateOf(KeyCode::W), kDown);
    Take();
    // Pressed after Take(), so no frame showed it to the game and it is owed no key-up, unlike W.
    Press(KeyCode::Space);
    Frame();
    EXPECT_EQ(StateOf(KeyCode::W), kUp) << "a key held under the capture is let go";
    EXPECT_EQ(StateOf(KeyCode::Space), kIdle);
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(input.Key(KeyCode::Space)) << "the input itself still has it";
    Frame();
    EXPECT_EQ(StateOf(KeyCode::W), kIdle);
    EXPECT_FALSE(Input::anyKey());
    Release(KeyCode::Space);
    Press(KeyCode::R);
    Frame();
    EXPECT_EQ(StateOf(KeyCode::R), kIdle);
    EXPECT_TRUE(input.KeyDown(KeyCode::R));
}

TEST_F(InputCaptureTest, KeysDownDuringACaptureStayHiddenUntilLetGoAndThenPressAsNew) {
    struct Case {
        const char* name;
        bool pressedBefore;  // else pressed while the capture is held
    } cases[] = {{"held from before", true}, {"pressed during", false}};
    for (const Case& c : cases) {
        if (c.pressedBefore) Press(KeyCode::Escape);
        Frame();
        Take();
        if (!c.pressedBefore) Press(KeyCode::Escape);
        Frame();
        // The first frame gives a key held from before its up; the second leaves both cases idle
        // before the capture ends.
        Frame();
        Give();
        Frame();
        EXPECT_EQ(StateOf(KeyCode::Escape), kIdle) << c.name << ": still held";
        Release(KeyCode::Escape);
        Frame();
        EXPECT_EQ(StateOf(KeyCode::Escape), kIdle) << c.name << ": its let-go is not seen";
        Press(KeyCode::Escape);
        Frame();
        EXPECT_EQ(StateOf(KeyCode::Escape), kDown) << c.name << ": a new press is";
        Frame();
        EXPECT_EQ(StateOf(KeyCode::Escape), kHeld) << c.name;
        Release(KeyCode::Escape);
        Frame();
        // One frame reports the up and the next clears it, so the second case starts from idle.
        Frame();
    }
}

TEST_F(InputCaptureTest, EveryAxisReadsZeroWhileHeldAndKeysHeldThroughItDoNotMoveAfter) {
    Press(KeyCode::D);
    input.SetVirtualAxis("Look", 0.5f);
    // GetAxis eases toward its target, so half a second of frames passes before it is expected
    // above 0.5.
    world.Step(kFrame, 5);
    ASSERT_GT(Input::GetAxis("Horizontal"), 0.5f);
    Take();
    input.InjectMouseMove({10, 10});
    Frame();
    // Travels (50, 20) under the capture, so the zeros below mean hidden motion, not a mouse at
    // rest.
    input.InjectMouseMove({60, 30});
    Frame();
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Look"}) {
        EXPECT_EQ(Input::GetAxis(axis), 0) << axis;
        EXPECT_EQ(Input::GetAxisRaw(axis), 0) << axis;
    }
    Give();
    input.InjectMouseMove({80, 30});
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0) << "D went down before and is still held";
    // From x 60 to 80 is 20 units and reads 2.0; counting from the 10 before the captured move
    // would give 7.0.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 2.0f, 1e-5f) << "motion after the capture counts";
    // The virtual axis was never set again: a capture hides its value without clearing it.
    EXPECT_EQ(Input::GetAxis("Look"), 0.5f);
}

TEST_F(InputCaptureTest, TouchesUnderACaptureAreCancelledOnceAndHiddenUntilLifted) {
    input.InjectTouch(0, Began, {100, 100});
    Frame();
    ASSERT_EQ(Phases(), (std::vector{Began}));
    Take();
    input.InjectTouch(0, Moved, {140, 100});
    input.InjectTouch(1, Began, {600, 300});
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Canceled})) << "the game's finger ends; the new one is hidden";
    // The finger moved 40 in this very frame, yet the cancelled touch must not pass that motion
    // on.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));
    EXPECT_EQ(input.touches().size(), 2u) << "the UI still sees both";
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Give();
    input.InjectTouch(1, Moved, {620, 300});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0) << "fingers down during the capture stay hidden";
    input.InjectTouch(0, Ended, {140, 100});
    input.InjectTouch(1, Ended, {620, 300});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Reuses finger id 0, so hiding must end with the lift and not stick to the id.
    input.InjectTouch(0, Began, {200, 200});
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Began})) << "a new finger after the capture is seen";
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(InputCaptureTest, TheInputStaysCapturedUntilTheLastHolderLetsGo) {
    InputCapture first = InputCapture::Take();
    InputCapture second = InputCapture::Take();
    // Three objects now share two holds: `moved` has taken over the one from `first`.
    InputCapture moved = std::move(first);
    first.Release();  // a moved-from capture holds nothing
    EXPECT_TRUE(InputCapture::active());
    second.Release();
    EXPECT_TRUE(InputCapture::active());
    Press(KeyCode::B);
    Frame();
    EXPECT_EQ(StateOf(KeyCode::B), kIdle);
    // Assigning an empty capture drops the last hold.
    moved = InputCapture();
    EXPECT_FALSE(InputCapture::active());
    Release(KeyCode::B);
    Frame();
    Press(KeyCode::B);
    Frame();
    EXPECT_EQ(StateOf(KeyCode::B), kDown);
}

}  // namespace
}  // namespace engine::test
