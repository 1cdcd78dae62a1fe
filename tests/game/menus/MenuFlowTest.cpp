/*
 * Plays the main menu, level selection and range scenes by pressing buttons and calling their
 * components, then checks what is visible and what was saved. Each test starts with an empty
 * preferences folder and keeps one world throughout, so loading a scene again stands for a restart
 * that sees only what was stored. Preferences a scene should start from must therefore be set
 * before it is loaded. Time passes only when the world is stepped, so tests step through delays
 * and stop just short of a limit to show that something is still waiting.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SettingsPanel.h"
#include "game/player/PlayerSettings.h"
#include "game/state/BGMLoop.h"
#include "game/state/GameManager.h"
#include "game/state/_SavedPrefs.h"
#include "tests/support/TestWorld.h"

using namespace game;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

// The real menu scenes, played from an empty data folder.
class MenuFlowTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side apart. Tests
    // within one process share the name, so the folder is cleared first in case an earlier run
    // left something behind.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("longshot_menus_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::PlayerPrefs::Open(dir);
    }
    // The store is closed before its folder is deleted. The world is a member and is destroyed
    // only after this, so it outlives the open store.
    void TearDown() override {
        engine::PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    // A failed ASSERT here leaves only this helper, not the test that called it. The step after
    // loading lets the new scene run a frame before anything is checked.
    void Load(const std::string& scene) {
        ASSERT_TRUE(world.LoadScene(scene));
        world.Step();
    }
    // A path finds inactive objects too; a bare name only an active one.
    static engine::GameObject* Find(const std::string& name) {
        // Paths are needed for names that repeat, such as the On and Off markers found in every
        // toggle row.
        if (name.find('/') != std::string::npos)
            return engine::SceneManager::GetActiveScene().FindPath(name);
        return engine::GameObject::Find(name);
    }
    // False for a hidden object and for one that isn't found. That is what lets a bare name be
    // used for a closed popup, which the lookup by name doesn't return.
    static bool Shown(const std::string& name) {
        engine::GameObject* go = Find(name);
        return go && go->activeInHierarchy();
    }
    // Presses the button component directly, without a pointer or hit test, so it works even if
    // something is drawn over the button. With a bare name the button has to be active.
    static void Tap(const std::string& name) {
        engine::GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<engine::ui::Button>()->Press();
    }
    // A key that was never saved reads as 0, which is how the tests tell "nothing saved" from a
    // stored choice.
    static int Key(const char* key) { return engine::PlayerPrefs::GetInt(key); }
    // Needs a scene that has already set up the music object, since BGM is used unchecked.
    static float MusicVolume() {
        return BGMLoop::BGM->GetComponent<engine::AudioSource>()->volume();
    }

    fs::path dir;
    TestWorld world;
};

}  // namespace

TEST_F(MenuFlowTest, FirstRunSavesTheSettingsOnAndAsksForConsentWithoutSavingIt) {
    Load("0_MainMenu");
    // For these three keys 2 is on and 1 is off, so a stored "off" differs from the 0 of a key
    // that was never written.
    for (const char* key : {"Vibration", "Sound", "Music"}) EXPECT_EQ(Key(key), 2) << key;
    for (const char* row :
         {"SoundRow/HandleSound", "MusicRow/HandleMusic", "VibrationRow/HandleVibration"}) {
        // The settings panel isn't opened in this test, so the markers' own flags are read;
        // whether they are visible would also depend on the panel.
        const std::string base = std::string("Canvas/setting/Frame/") + row;
        EXPECT_TRUE(Find(base + "/On")->activeSelf()) << row;
        EXPECT_FALSE(Find(base + "/Off")->activeSelf()) << row;
    }
    EXPECT_TRUE(Shown("policy"));
    EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);
    // Gives the ad manager time to start; checked at once, the absence of a banner would prove
    // nothing.
    world.StepSeconds(2);
    EXPECT_EQ(Key("ConsentSet"), 0) << "showing the popup must not consent";
    EXPECT_EQ(Key("Policy"), 0);
    EXPECT_FALSE(world.log().Contains("ShowBanner")) << "no banner before consent";
}

// Three loads make up the story: declining leaves both keys at 0, so the second load asks again,
// and accepting there keeps the third from asking.
TEST_F(MenuFlowTest, DecliningSavesNothingAndAcceptingSavesPolicyAndConsent) {
    Load("0_MainMenu");
    Tap("BtnDecline");
    EXPECT_FALSE(Shown("policy"));
    EXPECT_EQ(Key("Policy"), 0);
    EXPECT_EQ(Key("ConsentSet"), 0);

    Load("0_MainMenu");
    EXPECT_TRUE(Shown("policy")) << "asked again until accepted";
    Tap("BtnAccept");
    EXPECT_FALSE(Shown("policy"));
    EXPECT_EQ(Key("Policy"), 1);
    EXPECT_EQ(Key("ConsentSet"), 1);

    Load("0_MainMenu");
    EXPECT_FALSE(Shown("policy"));
}

TEST_F(MenuFlowTest, SettingsToggleTheirMarkersAndKeysAndStayAfterARestart) {
    // Marks the policy as answered before loading, so the consent popup doesn't open and hold the
    // other popups back.
    _SavedPrefs::SetPolicy(1);
    Load("0_MainMenu");
    Tap("BtnSetting");
    ASSERT_TRUE(Shown("setting"));
    const struct {
        const char* button;
        const char* row;
        const char* key;
    } settings[] = {{"HandleSound", "SoundRow", "Sound"},
                    {"HandleMusic", "MusicRow", "Music"},
                    {"HandleVibration", "VibrationRow", "Vibration"}};
    for (const auto& s : settings) {
        const std::string base = std::string("Canvas/setting/Frame/") + s.row + "/" + s.button;
        // The first tap turns each setting from its first-run value 2 to 1.
        Tap(s.button);
        EXPECT_EQ(Key(s.key), 1) << s.key;
        EXPECT_TRUE(Shown(base + "/Off")) << s.key;
        EXPECT_FALSE(Shown(base + "/On")) << s.key;
    }
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_FALSE(GameManager::Instance().isSound);

    // The second load has to rebuild the markers from the saved keys.
    Load("0_MainMenu");
    Tap("BtnSetting");
    for (const auto& s : settings) {
        const std::string base = std::string("Canvas/setting/Frame/") + s.row + "/" + s.button;
        EXPECT_TRUE(Shown(base + "/Off")) << s.key << " after a restart";
    }
    Tap("HandleMusic");
    EXPECT_FLOAT_EQ(MusicVolume(), 0.5f) << "music back on plays at half volume in the menu";
}

// The exit is asked for twice by the same direct call. It is refused while the settings are open
// and granted once BtnCross has closed them, so the open popup is the only difference.
TEST_F(MenuFlowTest, PopupsGuardEachOtherAndTheBackKeyOpensTheExitDialogOnlyWhenNothingIsOpen) {
    _SavedPrefs::SetPolicy(1);
    Load("0_MainMenu");
    Tap("BtnSetting");
    Find("Canvas/MainMenu")->GetComponent<MainMenu>()->BtnExit();
    EXPECT_FALSE(Shown("Dailog"));
    Tap("BtnCross");
    Find("Canvas/MainMenu")->GetComponent<MainMenu>()->BtnExit();
    EXPECT_TRUE(Shown("Dailog"));
    Tap("BtnNo");
    EXPECT_FALSE(Shown("Dailog"));
}

TEST_F(MenuFlowTest, PlayShowsTheLoadingPanelAndWaitsBeforeLoading) {
    _SavedPrefs::SetPolicy(1);
    Load("0_MainMenu");
    Tap("BtnPlay");
    EXPECT_TRUE(Shown("loading"));
    // Stops 0.1 s short of the two-second wait, when the load must not have been released yet.
    world.StepSeconds(1.9);
    EXPECT_FALSE(Find("Canvas/MainMenu")->GetComponent<MainMenu>()->isOk)
        << "the load waits two seconds; the menu_play script follows it to the end";
}

// "Level" holds the highest unlocked level and "levelConditions" the chosen one. An empty store
// has to end up with both at 1, written by the scene itself.
TEST_F(MenuFlowTest, AFreshLevelSelectionUnlocksAndOutlinesLevelOneOnly) {
    Load("1_LevelSelection");
    EXPECT_EQ(Key("Level"), 1);
    EXPECT_EQ(Key("levelConditions"), 1);
    EXPECT_FALSE(Shown("lock1"));
    EXPECT_TRUE(Shown("outline1"));
    for (int n = 2; n <= 15; ++n) {
        EXPECT_TRUE(Shown("lock" + std::to_string(n))) << n;
        EXPECT_FALSE(Shown("outline" + std::to_string(n))) << n;
    }
}

TEST_F(MenuFlowTest, ALockedLevelIsOnlyHighlightedAndAnUnlockedOneShowsTheLoadingPanel) {
    // Unlocks levels 1 to 3, so 5 is locked and 3 is the highest that can be played.
    _SavedPrefs::SetLevelNumber(3);
    Load("1_LevelSelection");
    Tap("BtnLevel5");
    EXPECT_TRUE(Shown("outline5"));
    EXPECT_FALSE(Shown("outline1"));
    // The outline moved to level 5, but the saved choice stays at 1: highlighting a locked level
    // doesn't select it.
    EXPECT_EQ(Key("levelConditions"), 1);
    EXPECT_FALSE(Shown("loading") || Shown("loadingAd"));

    Tap("BtnLevel3");
    EXPECT_EQ(Key("levelConditions"), 3);
    // Either of the two loading panels will do here.
    EXPECT_TRUE(Shown("loading") || Shown("loadingAd"));
    auto* selection = Find("Canvas/LevelSelection")->GetComponent<LevelSelection>();
    world.StepSeconds(3.9);
    EXPECT_FALSE(selection->isOk) << "the load waits four seconds";
}

TEST_F(MenuFlowTest, TheRewardedUnlockStopsAtLevelTen) {
    // Below ten the reward adds one level, 9 to 10 being the last such step. At ten it adds
    // nothing, and a player already at 15 isn't brought back down to ten.
    const struct { int before, after; } cases[] = {{1, 2}, {9, 10}, {10, 10}, {15, 15}};
    for (const auto& c : cases) {
        _SavedPrefs::SetLevelNumber(c.before);
        Load("1_LevelSelection");
        Tap("UnlockLevelConfirmation");
        EXPECT_TRUE(Shown("UnlockPopup"));
        // Calls the reward's outcome directly, so no ad has to be loaded or watched in this test.
        Find("Canvas/LevelSelection")->GetComponent<LevelSelection>()->RewardSuccessfull();
        EXPECT_EQ(Key("Level"), c.after) << c.before;
        EXPECT_FALSE(Shown("UnlockPopup"));
        EXPECT_FALSE(Shown("lock" + std::to_string(c.after))) << c.before;
    }
}

TEST_F(MenuFlowTest, BackReturnsToTheMenuAtOnce) {
    Load("1_LevelSelection");
    Tap("BtnBack");
    // A single step is enough, as going back has no loading panel or delay, unlike starting a
    // level.
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "0_MainMenu");
}

// The policy is left unanswered on purpose, so the consent popup is the first thing to close. The
// presses then close the settings, open the exit dialog and close that again. The last tap proves
// that the closed dialog no longer blocks other popups.
TEST_F(MenuFlowTest, TheBackKeyClosesTheTopmostPopupBeforeItOffersToQuit) {
    Load("0_MainMenu");
    auto* menu = Find("Canvas/MainMenu")->GetComponent<MainMenu>();
    ASSERT_TRUE(Shown("policy"));
    menu->BackKey();
    EXPECT_FALSE(Shown("policy")) << "the first-run popup closes";
    EXPECT_EQ(Key("Policy"), 0) << "closing it declines: nothing saved";
    EXPECT_EQ(Key("ConsentSet"), 0);
    EXPECT_FALSE(Shown("Dailog"));

    Tap("BtnSetting");
    menu->BackKey();
    EXPECT_FALSE(Shown("setting"));
    EXPECT_FALSE(Shown("Dailog")) << "one press closes one popup";
    menu->BackKey();
    EXPECT_TRUE(Shown("Dailog")) << "with nothing open it offers to quit";
    menu->BackKey();
    EXPECT_FALSE(Shown("Dailog"));
    Tap("BtnSetting");
    EXPECT_TRUE(Shown("setting")) << "the modal guard was released";
}

// Two keys are kept apart: "Policy" records that the popup was answered and "ConsentSet" whether
// ads may be personalised. The popup sets both, while the toggle changes only the second, so
// withdrawing consent doesn't bring the popup back.
TEST_F(MenuFlowTest, PersonalisedAdsFollowTheConsentAndTheToggleChangesItLater) {
    Load("0_MainMenu");
    Tap("BtnAccept");
    Tap("BtnSetting");
    const std::string consent = "Canvas/setting/Frame/ConsentRow/HandlePersonalisedAds/";
    EXPECT_TRUE(Shown(consent + "On")) << "accepting the popup consents";
    Tap("HandlePersonalisedAds");
    EXPECT_EQ(Key("ConsentSet"), 0) << "withdrawn from the next ad request";
    EXPECT_TRUE(Shown(consent + "Off"));
    EXPECT_EQ(Key("Policy"), 1) << "the popup stays answered";
    Tap("HandlePersonalisedAds");
    EXPECT_EQ(Key("ConsentSet"), 1);
}

TEST_F(MenuFlowTest, TheRigSettingsAreSavedAndShownAsLeftAfterARestart) {
    _SavedPrefs::SetPolicy(1);
    Load("0_MainMenu");
    Tap("BtnSetting");
    Tap("HandleLeftHanded");
    // Each tap moves on by one colour, so two taps from the first colour give index 2.
    Tap("BtnReticleColor");
    Tap("BtnReticleColor");
    auto* slider = Find("lookSensitivity")->GetComponent<engine::ui::Slider>();
    slider->SetValue(2.0f);
    EXPECT_TRUE(PlayerSettings::LeftHanded());
    EXPECT_EQ(PlayerSettings::ReticleColorIndex(), 2);
    EXPECT_FLOAT_EQ(PlayerSettings::LookSensitivity(), 2.0f);

    Load("0_MainMenu");
    Tap("BtnSetting");
    const std::string frame = "Canvas/setting/Frame/";
    EXPECT_TRUE(Shown(frame + "LeftHandedRow/HandleLeftHanded/On"));
    EXPECT_FALSE(Shown(frame + "LeftHandedRow/HandleLeftHanded/Off"));
    EXPECT_FLOAT_EQ(Find("lookSensitivity")->GetComponent<engine::ui::Slider>()->value(), 2.0f);
    // The label has to be written from the restored value when the scene starts, as nobody moves
    // the slider after this load.
    EXPECT_EQ(Find("sensitivityText")->GetComponent<engine::ui::Text>()->text, "2.00x");
    EXPECT_EQ(Find("reticleName")->GetComponent<engine::ui::Text>()->text,
              PlayerSettings::ReticleColors()[2].name);
}

TEST_F(MenuFlowTest, LevelButtonsShowTheBestStarsOfEachLevel) {
    _SavedPrefs::SetLevelNumber(4);
    // The saved best of levels 1 to 4. The text always has three stars, filled ones first: a best
    // of 1 gives one filled and two hollow, and 0 gives three hollow.
    const int best[] = {3, 1, 0, 2};
    for (int n = 1; n <= 4; ++n)
        engine::PlayerPrefs::SetInt("Stars" + std::to_string(n), best[n - 1]);
    Load("1_LevelSelection");
    const char* shown[] = {"\u2605\u2605\u2605", "\u2605\u2606\u2606", "\u2606\u2606\u2606",
                           "\u2605\u2605\u2606"};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Find("stars" + std::to_string(n))->GetComponent<engine::ui::Text>()->text,
                  shown[n - 1])
            << n;
}

TEST_F(MenuFlowTest, TheBackKeyClosesTheUnlockPopupsBeforeLeavingTheLevelSelection) {
    Load("1_LevelSelection");
    auto* selection = Find("Canvas/LevelSelection")->GetComponent<LevelSelection>();
    Tap("UnlockLevelConfirmation");
    // Reports a failed ad directly, which puts the failure popup up while the unlock popup is
    // still open.
    selection->RewardFailed();
    ASSERT_TRUE(Shown("FailedPopup"));
    selection->BackKey();
    EXPECT_FALSE(Shown("FailedPopup"));
    EXPECT_FALSE(Shown("UnlockPopup")) << "its OK closes both";
    Tap("UnlockLevelConfirmation");
    selection->BackKey();
    EXPECT_FALSE(Shown("UnlockPopup"));
    // Lets a frame pass before the scene name is read, so a scene change wrongly asked for by the
    // key would have had time to happen.
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "1_LevelSelection");
    selection->BackKey();
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "0_MainMenu");
}

TEST_F(MenuFlowTest, TheRewardedUnlockAsksTheAdManagerAndHearsItsOutcome) {
    _SavedPrefs::SetPolicy(1);
    // The main menu is loaded first because the ad manager starts there; it has to live on into
    // the level selection to serve the request.
    Load("0_MainMenu");
    world.StepSeconds(2);  // the ad manager starts and loads its formats
    Load("1_LevelSelection");
    Tap("UnlockLevelConfirmation");
    Tap("ShowRewardedAd");
    // The ad is left running for 5.2 s before it is closed, long enough to earn the reward.
    world.StepSeconds(5.2);
    Tap("AdClose");
    world.Step();
    EXPECT_EQ(Key("Level"), 2) << "watched to the end: one more level";
    EXPECT_FALSE(Shown("UnlockPopup"));
    EXPECT_FALSE(Shown("lock2"));

    Tap("UnlockLevelConfirmation");
    Tap("ShowRewardedAd");
    // Asks again only a step after the first ad ended, before its successor can have loaded, so
    // the request fails and the level stays at 2.
    world.Step();
    EXPECT_TRUE(Shown("FailedPopup")) << "the next ad is still loading";
    EXPECT_EQ(Key("Level"), 2);
    Tap("BtnOk");
    EXPECT_FALSE(Shown("FailedPopup"));
    EXPECT_FALSE(Shown("UnlockPopup"));
}

TEST_F(MenuFlowTest, TheRangeGoesBackToTheMenuByItsButtonAndByTheBackKey) {
    // This test sends a real key through the input system, so it adds the module; the others call
    // BackKey themselves.
    auto& input = world.engine().AddModule<engine::InputModule>();
    Load("Range");
    Tap("BtnMenu");
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "0_MainMenu");

    Load("Range");
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Range") << "no key, no leaving";
    input.InjectKey(engine::KeyCode::Escape, true);
    // Two steps follow the key press, where the button above needs one.
    world.Step();
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "0_MainMenu");
}

// The settings rows read as one table: every value ends on the toggles' right edge and every
// control starts on their left edge.
TEST_F(MenuFlowTest, TheLookSpeedRowLinesUpWithTheToggleColumns) {
    Load("0_MainMenu");
    // The consent popup has to go first, or the settings wouldn't open.
    Tap("BtnDecline");
    Tap("BtnSetting");
    world.StepSeconds(1.5);  // the frame slides in
    // Lays out every root canvas at 1280 by 720 before reading, so all the edges compared below
    // belong to the same screen size. Corners 0 and 2 lie diagonally opposite, so their x values
    // are the left and right edges. The path must lead to a UI object, as the cast isn't checked.
    const auto edges = [](const std::string& path) {
        auto& rect = static_cast<engine::ui::RectTransform&>(Find(path)->transform());
        for (auto* canvas : engine::ui::Canvas::RootCanvases()) canvas->UpdateLayout(1280, 720);
        const auto c = rect.worldCorners();
        return std::pair{c[0].x, c[2].x};
    };
    const std::string frame = "Canvas/setting/Frame/";
    const auto [valueLeft, valueRight] = edges(frame + "SensitivityRow/sensitivityText");
    const auto [sliderLeft, sliderRight] = edges(frame + "SensitivityRow/lookSensitivity");
    const auto soundToggle = edges(frame + "SoundRow/HandleSound");
    const auto leftHandedToggle = edges(frame + "LeftHandedRow/HandleLeftHanded");
    EXPECT_NEAR(valueRight, leftHandedToggle.second, 1) << "the value ends with the right column";
    EXPECT_NEAR(sliderLeft, soundToggle.first, 1) << "the slider starts with the left column";
    EXPECT_LT(sliderRight, valueLeft) << "the slider stops before its value";
}
