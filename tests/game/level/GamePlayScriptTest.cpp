// The gameplay screen in the shipped scene: start popup, pause and resume, leaving the level,
// rate-us, the rewarded-ad outcomes and the outcome panels' interstitial requests.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "game/level/GamePlayScript.h"
#include "game/level/Timer.h"
#include "game/level/setScope.h"
#include "game/state/GameManager.h"
#include "game/state/_SavedPrefs.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using game::GamePlayScript;
using game::Timer;
using level_test::GameplayScene;

// Thirty frames a second, so a stepped wait can overshoot by about 0.03 s. The waits below keep at
// least 0.1 s of distance from the moment they test.
constexpr double kFrame = 1.0 / 30.0;

// Reads the static pointer at each call and keeps no reference, because the tests build one world
// after another. A scene with the gameplay screen must be loaded first, as the pointer is followed
// unchecked.
GamePlayScript& Screen() {
    return *GamePlayScript::Static;
}

TEST(GamePlayScriptTest, TheStartPopupWaitsForOkToStartTheCountdown) {
    GameplayScene world;
    ASSERT_TRUE(world.Load(1));
    EXPECT_TRUE(world.Shown("Popups/StartPopup"));
    EXPECT_FALSE(Timer::timerIsRunning);
    // Two seconds of frames show that the countdown waits for the button and does not start by
    // itself after a delay.
    world.StepSeconds(2, kFrame);
    EXPECT_FALSE(Timer::timerIsRunning);
    Screen().BtnOk();
    EXPECT_TRUE(Timer::timerIsRunning);
    EXPECT_FALSE(world.Shown("Popups/StartPopup"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// The saved scale counts only for a short pause: 0.5 comes back as 0.5 after one second but as 1
// after four. The 0.01 case shows that even a nearly stopped game returns to full speed after a
// long pause.
TEST(GamePlayScriptTest, ResumeRestoresTheSavedScaleWithinThreeSecondsAndOneAfter) {
    const struct {
        float before;
        double resumeAfter;
        float after;
    } cases[] = {{0.5f, 1.0, 0.5f}, {0.5f, 4.0, 1}, {1, 1.0, 1}, {0.01f, 3.5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.before) + ", resume after " +
                     std::to_string(c.resumeAfter));
        GameplayScene world;
        ASSERT_TRUE(world.Load(2));
        Screen().BtnOk();
        // Set after `BtnOk`, so that starting the level cannot replace it, and before `BtnPause`,
        // which has to find it in order to save it.
        engine::Time::SetTimeScale(c.before);
        Screen().BtnPause();
        EXPECT_TRUE(world.Shown("Popups/PausePopup"));
        EXPECT_EQ(engine::Time::timeScale(), 0);
        // The scale is 0 here, so the limit of three seconds can only be reached by counting
        // unscaled time.
        world.StepSeconds(c.resumeAfter, kFrame);
        Screen().BtnResume();
        EXPECT_FALSE(world.Shown("Popups/PausePopup"));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.after);
    }
}

TEST(GamePlayScriptTest, ThePauseRoutineKeepsTheGameFrozenWhileThePausePopupIsOpen) {
    GameplayScene world;
    ASSERT_TRUE(world.Load(1));
    Screen().BtnOk();
    Screen().BtnPause();
    // Six seconds is well past the three after which the saved scale gives way to 1, so a routine
    // that set the scale itself at that point would be caught here.
    world.StepSeconds(6, kFrame);
    EXPECT_TRUE(world.Shown("Popups/PausePopup"));
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the game must not run behind the pause popup";
    Screen().BtnResume();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// The phone's back key (Escape) pauses a level under way, as the pause button does; before the
// start popup is confirmed, after the level has ended or while paused it does nothing.
TEST(GamePlayScriptTest, TheBackKeyPausesALevelUnderWay) {
    const struct {
        const char* when;
        bool confirmStart, pauseFirst, timeOut;
        bool paused;
        float scale;
    } cases[] = {
        {"start popup up", false, false, false, false, 1},
        {"level under way", true, false, false, true, 0},
        {"already paused", true, true, false, true, 0},
        {"time over", true, false, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        GameplayScene world;
        // Added before the scene loads, because loading also runs the first frame and the screen
        // should find its input there.
        auto& input = world.engine().AddModule<engine::InputModule>();
        ASSERT_TRUE(world.Load(1));
        if (c.confirmStart) Screen().BtnOk();
        if (c.pauseFirst) Screen().BtnPause();
        // Clears the running flag directly to stand for a level that has ended, without playing
        // the countdown down to zero.
        if (c.timeOut) Timer::timerIsRunning = false;
        // Held for one frame and released in the next, so the screen sees a single press.
        input.InjectKey(engine::KeyCode::Escape, true);
        world.Step(kFrame);
        input.InjectKey(engine::KeyCode::Escape, false);
        world.Step(kFrame);
        EXPECT_EQ(world.Shown("Popups/PausePopup"), c.paused);
        EXPECT_EQ(engine::Time::timeScale(), c.scale);
        if (c.paused) {
            // One resume must be enough. In the "already paused" case a second pause would have
            // saved the scale 0, and this quick resume would bring back 0 where 1 is expected.
            Screen().BtnResume();
            EXPECT_FALSE(world.Shown("Popups/PausePopup"));
            EXPECT_EQ(engine::Time::timeScale(), 1);
        }
    }
}

TEST(GamePlayScriptTest, PausingWithSoundOffLeavesTheListenerPausedOnResume) {
    const struct {
        bool sound;
        bool pausedAfterResume;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        GameplayScene world;
        ASSERT_TRUE(world.Load(1));
        // Set once the scene is loaded and before the pause, so both buttons see the case's value.
        game::GameManager::Instance().isSound = c.sound;
        Screen().BtnPause();
        EXPECT_TRUE(engine::AudioListener::pause());
        Screen().BtnResume();
        EXPECT_EQ(engine::AudioListener::pause(), c.pausedAfterResume) << c.sound;
        // The listener's pause is global and outlasts the world. The case with sound off ends with
        // it still set, which would carry over into later tests.
        engine::AudioListener::SetPause(false);
    }
}

// Each button is pressed through a member pointer in a fresh world. Level 3 moves on to 4, while
// level 15 stays at 15 because there is no next one; replay and menu leave the saved level alone.
TEST(GamePlayScriptTest, ReplayLoadsAtOnceWhileNextLevelAndMenuWaitFourSecondsOfRealTime) {
    using Press = void (GamePlayScript::*)();
    const struct {
        const char* button;
        Press press;
        int level;
        double wait;
        const char* scene;
        int levelAfter;
    } cases[] = {
        {"BtnReplay", &GamePlayScript::BtnReplay, 3, 0, "2_Gameplay", 3},
        {"BtnNextLevel", &GamePlayScript::BtnNextLevel, 3, 4, "2_Gameplay", 4},
        {"BtnNextLevel", &GamePlayScript::BtnNextLevel, 15, 4, "2_Gameplay", 15},
        {"BtnMenu", &GamePlayScript::BtnMenu, 6, 4, "0_MainMenu", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at level " + std::to_string(c.level));
        GameplayScene world;
        ASSERT_TRUE(world.Load(c.level));
        Screen().BtnOk();
        Screen().BtnPause();  // frozen: the waits count real time
        // A reference that turns false once its object is destroyed. Replay and next level load
        // "2_Gameplay" over itself, so the scene's name alone could not show that anything was
        // loaded.
        engine::Ref<engine::GameObject> before = world.At("Level Setup");
        (Screen().*c.press)();
        // Read straight after the press: the new level is saved before the wait, not when the next
        // scene arrives.
        EXPECT_EQ(game::_SavedPrefs::GetCurrentLevelNumber(), c.levelAfter);
        if (c.wait > 0) {
            EXPECT_TRUE(world.Shown("Popups/loading") || world.Shown("Popups/loadingAd"));
            // Stops 0.2 s short of the wait, at 3.8 s for a wait of four. The half second stepped
            // afterwards ends at 4.3 s, so the change must fall between the two. Replay has only
            // that half second.
            world.StepSeconds(c.wait - 0.2, kFrame);
            EXPECT_TRUE(before) << "still the same scene before the wait ends";
        }
        world.StepSeconds(0.5, kFrame);
        EXPECT_FALSE(before) << "the scene was left";
        EXPECT_EQ(world.engine().activeScene().name(), c.scene);
    }
}

TEST(GamePlayScriptTest, TheRateUsButtonsCloseThePromptAndOnlyRatingIsRemembered) {
    const struct {
        bool rate;
        int saved;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        GameplayScene world;
        ASSERT_TRUE(world.Load(1));
        // The prompt depends on this count, so it is set by hand to make the check below open the
        // panel.
        game::GameManager::Instance().CountForRateUs = 2;
        Screen().CheckForRateUs();
        EXPECT_TRUE(world.Shown("Popups/rateUsPanel"));
        if (c.rate)
            Screen().BtnRateUs();
        else
            Screen().BtnNo();
        EXPECT_FALSE(world.Shown("Popups/rateUsPanel"));
        // Each world has its own saved keys, so the 0 after declining is not affected by the case
        // that rated.
        EXPECT_EQ(game::_SavedPrefs::GetRateUs(), c.saved);
    }
}

TEST(GamePlayScriptTest, TheRewardedOfferAsksTheAdManagerAndItsOutcomesShowTheHintOrTheNotice) {
    GameplayScene world;
    ASSERT_TRUE(world.Load(1));
    Screen().AdConfirmationPopup();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Emptied so that the message looked for below can only come from `ShowRewardedAd`.
    world.log().Clear();
    Screen().ShowRewardedAd();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(world.log().Contains("GamePlayScript: no ad manager; ShowRewardedAd skipped"));
    // With no ad manager the outcomes are called by hand. Failure goes first because its notice
    // lies inside the start popup, which success then closes in favour of the hint.
    Screen().RewardFailed();
    EXPECT_TRUE(world.Shown("Popups/StartPopup/Frame/RewardFailedNotice"));
    Screen().RewardSuccessfull();
    EXPECT_FALSE(world.Shown("Popups/StartPopup"));
    EXPECT_TRUE(world.Shown("Popups/HintPopup"));
    Screen().BtnOkHint();
    EXPECT_FALSE(world.Shown("Popups/HintPopup"));
}

TEST(GamePlayScriptTest, AnOutcomePanelAsksForAnInterstitialHalfASecondOfRealTimeAfterShowing) {
    for (const char* panel :
         {"Popups/timeOverPanel", "Popups/levelFailedPanel", "Popups/levelCompletePanel"}) {
        SCOPED_TRACE(panel);
        GameplayScene world;
        ASSERT_TRUE(world.Load(1));
        // With game time stopped, a delay counted in scaled time would never end, so the request
        // can appear only if the panel waits in real time.
        engine::Time::SetTimeScale(0);
        world.log().Clear();
        world.At(panel)->SetActive(true);
        const char* request = "showInterst: no ad manager; ShowInterstitial skipped";
        // Nothing may be logged at 0.4 s and the request must be there at 0.6 s, which brackets
        // the half second from both sides.
        world.StepSeconds(0.4, kFrame);
        EXPECT_FALSE(world.log().Contains(request));
        world.StepSeconds(0.2, kFrame);
        EXPECT_TRUE(world.log().Contains(request));
    }
}

TEST(GamePlayScriptTest, ClosingTheScopeViewRestoresTheFieldOfView1Point5SecondsLater) {
    GameplayScene world;
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Scope", "components": [{"type": "setScope", "mainCamera": "Camera"}]}]})"));
    // Lets the scope run a frame while the camera is still at 60, before the test narrows the view
    // to 12. The 60 expected at the end is therefore the earlier value.
    world.Step();
    auto* camera = world.At("Camera")->GetComponent<engine::render::Camera>();
    camera->fieldOfView = 12;
    // The wait begins when the scope is switched off, so it has to go on although its own object
    // is inactive. The view is still 12 after 1.4 s and back at 60 by 1.6 s.
    world.At("Scope")->SetActive(false);
    world.StepSeconds(1.4, kFrame);
    EXPECT_EQ(camera->fieldOfView, 12);
    world.StepSeconds(0.2, kFrame);
    EXPECT_EQ(camera->fieldOfView, 60);
}

}  // namespace
