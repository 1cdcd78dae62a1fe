/*
 * Checks that Screen reports the full screen as its safe area until one is set, and that Handheld
 * counts and logs vibrations with or without a hook.
 */
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Handheld.h"

namespace engine::test {
namespace {

TEST(ScreenTest, SafeAreaIsTheWholeScreenUntilSet) {
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));

    Screen::SetSafeArea(Rect{88, 0, 1744, 1080});
    Screen::SetSize(2400, 1080);
    EXPECT_EQ(Screen::safeArea(), (Rect{88, 0, 1744, 1080}));

    Screen::SetSafeArea(std::nullopt);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 2400, 1080}));
}

TEST(HandheldTest, VibrateLogsCountsAndCallsTheHook) {
    LogCapture log;
    int hookCalls = 0;
    Handheld::SetVibrateHook([&] { ++hookCalls; });
    // The count is shared static state that earlier calls may have raised, so the test measures
    // the difference.
    const int before = Handheld::vibrateCount();

    Handheld::Vibrate();
    Handheld::SetVibrateHook(nullptr);
    Handheld::Vibrate();

    EXPECT_EQ(Handheld::vibrateCount(), before + 2);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(log.Count("Vibrate"), 2);
}

}  // namespace
}  // namespace engine::test
