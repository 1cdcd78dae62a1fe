// The countdown: its display, game time, and the time-over end of a level.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/level/Timer.h"
#include "game/state/GameManager.h"
#include "game/state/LevelNumber.h"
#include "game/state/_SavedPrefs.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using game::Timer;
using level_test::GameplayScene;

TEST(TimerTest, TheDisplayShowsWholeMinutesAndSecondsWithTwoDigitsAtLeast) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {{75.9f, "01:15"}, {9.99f, "00:09"}, {0, "00:00"},     {59.999f, "00:59"},
                 {60, "01:00"},    {3599, "59:59"},  {6000, "100:00"}, {6061.5f, "101:01"}};
    for (const auto& c : cases) EXPECT_EQ(Timer::Format(c.seconds), c.shown) << c.seconds;
}

// A countdown with its fail flow; level 1 has `limit` seconds.
class TimerScene : public GameplayScene {
public:
    // Only level 1 gets the given limit. The others get 100, so a wrong index would show in the
    // time remaining.
    explicit TimerScene(float limit) {
        game::_SavedPrefs::SetCurrentLevelNumber(1);
        std::string limits = std::to_string(limit);
        for (int i = 1; i < game::kLevelCount; ++i) limits += ", 100";
        const bool ok = LoadSceneJson(R"({"objects": [
            {"name": "Time", "rect": true, "components": [{"type": "Text", "text": "--:--"}]},
            {"name": "Over", "active": false}, {"name": "Failed", "active": false},
            {"name": "Flow", "components": [
              {"type": "Timer", "timeGiven": [)" +
                                      limits + R"(], "timeText": "Time",
               "timeOverPanel": "Over"},
              {"type": "levelFailed", "levelFailedPanel": "Failed"}]}]})");
        EXPECT_TRUE(ok);
        Step();
        timer = engine::FindObjectOfType<Timer>();
    }
    Timer* timer = nullptr;
};

TEST(TimerTest, EveryStartStopsTheCountdownAndShowsTheLevelsWholeLimit) {
    // The flag is static and outlives a scene, so it is raised here as if an earlier countdown had
    // left it on.
    Timer::timerIsRunning = true;
    TimerScene world(75.9f);
    EXPECT_FALSE(Timer::timerIsRunning);
    EXPECT_FLOAT_EQ(world.timer->timeRemaining, 75.9f);
    // Two seconds pass with the countdown stopped and must take nothing off the limit.
    world.Step(0.5, 4);
    EXPECT_FLOAT_EQ(world.timer->timeRemaining, 75.9f);
    EXPECT_EQ(world.TextOf("Time"), "01:15") << "the limit shows before the countdown runs";
}

TEST(TimerTest, TheCountdownRunsInGameTimeAndShowsTheValueBeforeTheFrame) {
    TimerScene world(75.9f);
    Timer::timerIsRunning = true;
    world.Step(0.25);
    EXPECT_EQ(world.TextOf("Time"), "01:15");
    EXPECT_NEAR(world.timer->timeRemaining, 75.65f, 1e-4);
    engine::Time::SetTimeScale(0);
    // Five seconds of real time at scale 0 take nothing off.
    world.Step(0.25, 20);
    EXPECT_NEAR(world.timer->timeRemaining, 75.65f, 1e-4) << "frozen while the scale is 0";
    EXPECT_EQ(world.TextOf("Time"), "01:15");
    engine::Time::SetTimeScale(0.5f);
    // At half scale 0.2 s counts as 0.1, which brings 75.65 down to 75.55.
    world.Step(0.2);
    EXPECT_NEAR(world.timer->timeRemaining, 75.55f, 1e-4) << "slowed with the scale";
    // The time scale is static, so it is put back to 1 before the scene ends.
    engine::Time::SetTimeScale(1);
}

TEST(TimerTest, RunningOutShowsTimeOverAndEndsThroughTheFailFlowWithoutAFailedPanel) {
    const struct {
        float limit;
        const char* lastShown;
    } cases[] = {{0.5f, "00:00"}, {0, "00:00"}};  // a limit of 0 shows only its start
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        TimerScene world(c.limit);
        Timer::timerIsRunning = true;
        // 0.7 s passes the limit of 0.5 with a step to spare for rounding.
        world.Step(0.1, 7);
        const auto& gm = game::GameManager::Instance();
        EXPECT_TRUE(gm.timeover);
        EXPECT_FALSE(gm.gameover);
        EXPECT_TRUE(world.Shown("Over"));
        // The scene does have a levelFailed with its panel, so the panel stays hidden by the
        // flow's choice and not for want of an object.
        EXPECT_FALSE(world.Shown("Failed"));
        EXPECT_FALSE(Timer::timerIsRunning);
        // Compared exactly: the time left must stop at 0 and not keep the negative rest of the
        // last step.
        EXPECT_EQ(world.timer->timeRemaining, 0);
        EXPECT_EQ(world.TextOf("Time"), c.lastShown);
    }
}

}  // namespace
