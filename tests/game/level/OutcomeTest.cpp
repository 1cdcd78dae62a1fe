// The win and fail flows: the 3 s wait in game time, the unlock, the rate-us prompt every third
// win, vibration, the freeze after a win, and the order of a time-out inside the wait.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Handheld.h"
#include "engine/ui/Canvas.h"
#include "game/level/Timer.h"
#include "game/level/levelComplete.h"
#include "game/level/levelFailed.h"
#include "game/state/GameManager.h"
#include "game/state/LevelNumber.h"
#include "game/state/NativeAd.h"
#include "game/state/_SavedPrefs.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using game::Timer;
using game::levelManager::levelComplete;
using game::levelManager::levelFailed;

// The two flows with their panels, a countdown of 100 s and a native-ad canvas.
class OutcomeScene : public level_test::GameplayScene {
public:
    // Both numbers are saved before the scene loads: the level being played, and the highest one
    // unlocked. The Timer gets 100 s for every level, so any current level works and no countdown
    // runs out within these tests.
    OutcomeScene(int current, int highest) {
        game::_SavedPrefs::SetCurrentLevelNumber(current);
        game::_SavedPrefs::SetLevelNumber(highest);
        std::string limits = "100";
        for (int i = 1; i < game::kLevelCount; ++i) limits += ", 100";
        // All the panels start inactive, so a panel found shown was opened by a flow.
        const bool ok = LoadSceneJson(R"({"objects": [
            {"name": "NativeAd", "rect": true, "components": [{"type": "Canvas"}, {"type": "NativeAd"}]},
            {"name": "Complete", "active": false}, {"name": "WellDone", "active": false},
            {"name": "RateUs", "active": false}, {"name": "Failed", "active": false},
            {"name": "Over", "active": false}, {"name": "Ambience", "components": [{"type": "AudioSource"}]},
            {"name": "Flow", "components": [
              {"type": "Timer", "timeGiven": [)" +
                                      limits + R"(], "timeOverPanel": "Over"},
              {"type": "levelComplete", "levelCompletePanel": "Complete", "wellDonePanel": "WellDone",
               "rateUsPanel": "RateUs", "gameplaySound": "Ambience"},
              {"type": "levelFailed", "levelFailedPanel": "Failed"}]}]})");
        EXPECT_TRUE(ok);
        Step();
        // Set after the first step, because the Timer's start puts the flag back to false.
        Timer::timerIsRunning = true;
    }
    // The canvas pointer is static and may be null, which counts as not shown.
    bool NativeAdShown() const {
        return game::NativeAd::canvas && game::NativeAd::canvas->enabled();
    }
};

TEST(OutcomeTest, AWinWaitsThreeSecondsOfGameTimeThenUnlocksAndFreezes) {
    // Winning the highest level unlocks the next, as 3 does 4. Replaying level 2 with 5 unlocked
    // leaves 5, and level 15 has no next one, so it stays at 15 and shows the well-done panel.
    const struct {
        int current, highest, unlocked;
        bool wellDone;
    } cases[] = {{3, 3, 4, false},
                 {15, 15, 15, true},
                 {2, 5, 5, false},
                 {14, 14, 15, false},
                 {1, 1, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.current));
        OutcomeScene world(c.current, c.highest);
        levelComplete::instance->levelCompl();
        // 29 steps make 2.9 s, just short of the wait, and the next two reach 3.1 s. Stopping on
        // either side of 3 s keeps rounding in the summed steps from deciding the result.
        world.Step(0.1, 29);
        EXPECT_FALSE(world.Shown("Complete"));
        EXPECT_TRUE(Timer::timerIsRunning) << "the countdown runs through the wait";
        world.Step(0.1, 2);
        EXPECT_TRUE(world.Shown("Complete"));
        EXPECT_EQ(world.Shown("WellDone"), c.wellDone);
        EXPECT_FALSE(Timer::timerIsRunning);
        EXPECT_TRUE(game::GameManager::Instance().win);
        EXPECT_EQ(game::_SavedPrefs::GetLevelNumber(), c.unlocked);
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_TRUE(world.NativeAdShown());
    }
}

TEST(OutcomeTest, TheWinsWaitHaltsWhileTheGameIsFrozen) {
    OutcomeScene world(2, 2);
    levelComplete::instance->levelCompl();
    engine::Time::SetTimeScale(0);
    // Forty steps of 0.25 are 10 s of real time but add nothing to game time. The wait therefore
    // still needs its full 3 s afterwards, which the 31 steps of 0.1 cover.
    world.Step(0.25, 40);
    EXPECT_FALSE(world.Shown("Complete"));
    engine::Time::SetTimeScale(1);
    world.Step(0.1, 31);
    EXPECT_TRUE(world.Shown("Complete"));
}

TEST(OutcomeTest, EveryThirdWinAsksForARatingUntilRated) {
    const struct {
        int rate;
        bool askedOnThird;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        int wins = 0;  // in this process: each scene starts from a fresh game state
        // The fourth win shows that the prompt does not come again straight after the third.
        for (int win = 1; win <= 4; ++win) {
            SCOPED_TRACE("rate " + std::to_string(c.rate) + ", win " + std::to_string(win));
            OutcomeScene world(1, 1);
            // A new scene would start the count afresh, so the count of the previous win is put
            // back by hand before the next one.
            game::GameManager::Instance().CountForRateUs = wins;
            game::_SavedPrefs::SetRateUs(c.rate);
            levelComplete::instance->levelCompl();
            world.Step(0.1, 31);
            const bool asked = c.askedOnThird && win == 3;
            EXPECT_EQ(world.Shown("RateUs"), asked);
            EXPECT_TRUE(world.Shown("Complete"));
            EXPECT_EQ(world.NativeAdShown(), !asked) << "the native ad makes room for the prompt";
            wins = game::GameManager::Instance().CountForRateUs;
        }
    }
}

TEST(OutcomeTest, AWinVibratesOnlyWithVibrationSwitchedOn) {
    // Only the setting 2 vibrates; 0 and 1 both stay still.
    const struct {
        int setting;
        bool vibrates;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        OutcomeScene world(1, 1);
        game::_SavedPrefs::SetVibration(c.setting);
        // The counter goes on from earlier cases, so only its growth during this win is compared.
        const int before = engine::Handheld::vibrateCount();
        levelComplete::instance->levelCompl();
        world.Step(0.1, 31);
        EXPECT_EQ(engine::Handheld::vibrateCount() - before, c.vibrates ? 1 : 0) << c.setting;
    }
}

TEST(OutcomeTest, ATimeOutInsideTheWinsWaitFailsFirstThenTheWinStillUnlocks) {
    OutcomeScene world(4, 4);
    levelComplete::instance->levelCompl();
    // Puts the time-out 1 s into the wait of 3 s.
    world.Step(0.1, 10);
    // Called directly, as the countdown of 100 s would not run out within the wait.
    engine::FindObjectOfType<Timer>()->levelFail();
    EXPECT_TRUE(world.Shown("Over"));
    EXPECT_FALSE(world.Shown("Failed"));
    EXPECT_FALSE(Timer::timerIsRunning);
    // With the 10 steps before, this makes 3.1 s. The time-out has not cancelled the win's wait,
    // so the panel, the unlock of level 5 and the freeze still follow.
    world.Step(0.1, 21);
    EXPECT_TRUE(world.Shown("Complete"));
    EXPECT_EQ(game::_SavedPrefs::GetLevelNumber(), 5);
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST(OutcomeTest, BothGameoverAndTimeoverCutTheWinShortAfterItsPanel) {
    OutcomeScene world(4, 4);
    levelComplete::instance->levelCompl();
    // Raised after levelCompl was called, so the flow has to look at them once the wait is over,
    // not when it begins. The panel and the win flag still come; the unlock and the freeze are
    // left out.
    game::GameManager::Instance().gameover = game::GameManager::Instance().timeover = true;
    world.Step(0.1, 31);
    EXPECT_TRUE(world.Shown("Complete"));
    EXPECT_TRUE(game::GameManager::Instance().win);
    EXPECT_EQ(game::_SavedPrefs::GetLevelNumber(), 4) << "no unlock";
    EXPECT_EQ(engine::Time::timeScale(), 1) << "no freeze";
}

TEST(OutcomeTest, AnAttackFailsALevelNotWonAndOnlyStopsTheCountdownOfAWonOne) {
    const struct {
        bool won;
        bool failedShown;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        OutcomeScene world(2, 2);
        // The flag is set directly, because a real win would take the 3 s wait and then freeze the
        // time scale that is checked below.
        game::GameManager::Instance().win = c.won;
        levelFailed::instance->levelFail();
        EXPECT_FALSE(Timer::timerIsRunning);
        // The failed panel, the native ad and the gameover flag go together: all three for a level
        // not yet won, none for a won one.
        EXPECT_EQ(world.Shown("Failed"), c.failedShown);
        EXPECT_EQ(world.NativeAdShown(), c.failedShown);
        EXPECT_EQ(game::GameManager::Instance().gameover, c.failedShown);
        EXPECT_EQ(engine::Time::timeScale(), 1) << "a loss leaves the scene running";
    }
}

}  // namespace
