/*
 * Checks the touch list and its two-way link with the mouse. Changes are injected per finger and
 * become visible at the next frame, when each touch shows a single phase; a change that cannot
 * share that phase waits for a later frame. A left click acts as finger 0 until a real finger has
 * touched, and the first real finger drives the mouse while simulation is on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/input/InputFixture.h"

namespace engine::test {
namespace {

using TouchTest = InputTest;

// Reads the phases in list order, so one comparison checks the number of touches as well as their
// state.
std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (int i = 0; i < Input::touchCount(); ++i) phases.push_back(Input::GetTouch(i).phase);
    return phases;
}

using enum TouchPhase;

TEST_F(TouchTest, TheMouseActsAsFingerZero) {
    input.InjectMouseMove({200, 300});
    input.InjectMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{200, 300}));

    input.InjectMouseMove({210, 290});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -10}));

    // With no new input the finger stays listed, but its phase falls back to Stationary and its
    // delta to zero.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));

    input.InjectMouseButton(0, false);
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Ended}));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, OnlyTheLeftButtonTouches) {
    input.InjectMouseButton(1, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, AClickWithinOneFrameStillLandsAndLifts) {
    input.InjectMouseButton(0, true);
    input.InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The button shows both edges in this frame, but a touch has room for one phase, so its end
    // moves to the next.
    EXPECT_EQ(Phases(), (std::vector{Began}));
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Ended}));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, FingersGoThroughTheirPhasesInTheOrderTheyLanded) {
    input.InjectTouch(3, Began, {10, 10});
    Frame();
    input.InjectTouch(5, Began, {500, 10});
    input.InjectTouch(3, Moved, {15, 12});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
    EXPECT_EQ(Phases(), (std::vector{Moved, Began}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 2}));

    // Both lifted fingers stay listed for this frame with their last movement, 520 - 500 = 20, and
    // are gone in the next one.
    input.InjectTouch(3, Canceled, {15, 12});
    input.InjectTouch(5, Ended, {520, 10});
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Canceled, Ended}));
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{20, 0}));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, ATapWithinOneFrameLandsThenLiftsAndItsFingerLandsAgainAfter) {
    input.InjectTouch(0, Began, {10, 10});
    input.InjectTouch(0, Ended, {10, 10});
    // The same finger lands again before its first tap has been shown. The three changes are
    // spread over three frames, in order, so that neither landing is lost.
    input.InjectTouch(0, Began, {40, 40});
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Began}));
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Ended}));
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Began}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{40, 40}));
}

TEST_F(TouchTest, AMoveInTheLandingFrameKeepsBeganAndMovesThePosition) {
    input.InjectTouch(1, Began, {10, 10});
    // A move can be merged into the landing: the position is already the newer one, yet the game
    // still sees Began.
    input.InjectTouch(1, Moved, {12, 10});
    Frame();
    EXPECT_EQ(Phases(), (std::vector{Began}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{12, 10}));
}

TEST_F(TouchTest, ChangesOfAFingerThatIsNotDownAreIgnored) {
    input.InjectTouch(2, Moved, {10, 10});
    input.InjectTouch(2, Ended, {10, 10});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, OnceAFingerHasTouchedTheMouseNoLongerDoes) {
    input.InjectTouch(0, Began, {10, 10});
    input.InjectTouch(0, Ended, {10, 10});
    // Three frames let the tap show Began, then Ended, and leave the list before the click.
    world.Step(kFrame, 3);
    input.InjectMouseButton(0, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, TheFirstFingerDrivesTheMouseWhenSimulationIsOn) {
    input.InjectTouch(4, Began, {100, 100});
    input.InjectTouch(6, Began, {300, 100});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 100, 0}));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "landing is no motion";

    // Only finger 4, which landed first, counts: its 10 pixels times 0.1 give 1. The 50 pixels of
    // finger 6 would have added 5.
    input.InjectTouch(6, Moved, {350, 100});
    input.InjectTouch(4, Moved, {110, 100});
    Frame();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.0f, 1e-5f) << "only the first finger moves it";

    input.InjectTouch(4, Ended, {110, 100});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Finger 4 is still listed in its final frame beside finger 6. A third entry would mean that
    // the simulated button had been turned back into a touch.
    EXPECT_EQ(Input::touchCount(), 2) << "the mouse made no touch of its own";
}

TEST_F(TouchTest, WithSimulationOffTouchesLeaveTheMouseAlone) {
    Input::SetSimulateMouseWithTouches(false);
    EXPECT_FALSE(Input::simulateMouseWithTouches());
    input.InjectTouch(0, Began, {100, 100});
    Frame();
    input.InjectTouch(0, Moved, {150, 100});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    // The pointer was never moved, so it still reads its starting position.
    EXPECT_EQ(Input::mousePosition(), (Vector3{0, 0, 0}));
}

TEST_F(TouchTest, AFingerDownWhenSimulationStopsStillLetsTheMouseGo) {
    input.InjectTouch(0, Began, {100, 100});
    Frame();
    // Landing has already pressed button 0. The release must get through even with simulation now
    // off, or the button would stay held.
    Input::SetSimulateMouseWithTouches(false);
    input.InjectTouch(0, Ended, {100, 100});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(TouchTest, GetTouchOutsideTheTouchesGivesNoFinger) {
    input.InjectTouch(0, Began, {1, 1});
    Frame();
    // An index past the end or below zero gives a touch with finger id -1, so callers can test for
    // that.
    EXPECT_EQ(Input::GetTouch(1).fingerId, -1);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
}

}  // namespace
}  // namespace engine::test
