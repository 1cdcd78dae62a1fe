/*
 * Shows test ads over a scene whose one button fills the screen, injects keys, mouse and fingers
 * through the input module, and compares what game code reads from Input with what the ad and the
 * button received. Each test drives the fixture in turns: inject, step a frame, then assert,
 * because injected input is judged only after a frame has run. The ad callbacks append to `events`
 * and the button counts into `gameTaps`; both last for a whole test, so loops over several cases
 * reset what they compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputCapture.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace {

using namespace sdk::ads;
using ads_testing::AdsTest;
using ads_testing::kFrame;
using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;

// A game screen with one full-screen button under the ads, and the player's real input:
// keys, the mouse and fingers go through the input module as on a device.
class FullScreenInputTest : public AdsTest {
protected:
    // The AdsTest constructor has already run, so the UI module and the test network with its 0.5
    // s latency are in place before the input module is added. The scene loaded here replaces the
    // empty one made there.
    FullScreenInputTest() : input(world.engine().AddModule<engine::InputModule>()) {
        world.LoadSceneJson(R"({"objects": [{"name": "GameCanvas", "rect": true,
            "components": [{"type": "Canvas"}],
            "children": [{"name": "GameButton", "rect": true, "transform": {"anchor": "stretch"},
                          "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
        world.Step(kFrame);
        Find("GameButton")->GetComponent<engine::ui::Button>()->onClick += [this] { ++gameTaps; };
    }

    // Loads an ad of `format`, shows it and steps until its creative is up.
    void ShowAd(AdFormat format) {
        // Assigning a new ad to the member lets go of the one from an earlier round. The listeners
        // are attached before LoadAd and Show, so no event of this ad can be missed.
        const auto request = AdRequest::Builder().AddKeyword("game").Build();
        if (format == AdFormat::Rewarded) {
            rewarded = std::make_shared<RewardedAd>("longshot-test/rewarded");
            Listen(*rewarded);
            rewarded->earnedReward += [this](const Reward&) { events.push_back("reward"); };
            rewarded->LoadAd(request);
        } else {
            interstitial = std::make_shared<InterstitialAd>("longshot-test/interstitial-1");
            Listen(*interstitial);
            interstitial->LoadAd(request);
        }
        // 0.6 s is 36 frames of 1/60 s, which passes the 0.5 s latency, so the ad has loaded by
        // the time Show is called. Controls a test already holds stay down through these frames.
        world.StepSeconds(0.6, kFrame);
        format == AdFormat::Rewarded ? rewarded->Show() : interstitial->Show();
        world.Step(kFrame);
        ASSERT_TRUE(AdNetwork::IsShowingFullScreen());
        ASSERT_NE(Find("AdClose"), nullptr);
    }

    template <class Ad>
    void Listen(Ad& ad) {
        ad.opening += [this] { events.push_back("opening"); };
        ad.closed += [this] { events.push_back("closed"); };
    }

    // A finger down and up again at the centre of the named object, a frame each.
    void FingerTap(std::string_view name) {
        // Finger 7 is distinct from finger 2 of Play, so a tap can be made while that one is still
        // down. Press and release go into separate frames so that each phase is seen by a frame of
        // its own. The named object must have a RectTransform, as the cast does not check it.
        engine::GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        const auto& rect = static_cast<const engine::ui::RectTransform&>(go->transform());
        const engine::Vector2 at = engine::ui::ScreenCenterOf(rect);
        input.InjectTouch(7, TouchPhase::Began, at);
        world.Step(kFrame);
        input.InjectTouch(7, TouchPhase::Ended, at);
        world.Step(kFrame);
    }

    // What game code reads of the player's input this frame.
    static std::vector<std::string> GameSees() {
        // The tests compare the whole list, so the order of these checks is part of the expected
        // result.
        std::vector<std::string> seen;
        if (Input::anyKey() || Input::anyKeyDown()) seen.push_back("a key");
        if (Input::GetMouseButton(0) || Input::GetMouseButton(1)) seen.push_back("a mouse button");
        if (Input::GetAxis("Mouse X") != 0 || Input::GetAxis("Mouse Y") != 0)
            seen.push_back("mouse look");
        if (Input::GetAxisRaw("Horizontal") != 0) seen.push_back("movement");
        if (Input::touchCount() > 0) seen.push_back("a touch");
        return seen;
    }

    // The player plays on: keys, the look button dragged, a finger on the screen.
    void Play() {
        // The pointer has one position before the step and another after it, (60, 30) further on,
        // which is what gives the mouse axes a value. The second moves are only injected: the
        // caller must step once more before mouse look shows. The finger starts at the centre of
        // the 1280x720 screen, over GameButton.
        input.InjectKey(KeyCode::Space, true);
        input.InjectKey(KeyCode::D, true);
        input.InjectMouseButton(1, true);
        input.InjectMouseMove({300, 300});
        input.InjectTouch(2, TouchPhase::Began, {640, 360});
        world.Step(kFrame);
        input.InjectMouseMove({360, 330});
        input.InjectTouch(2, TouchPhase::Moved, {700, 380});
    }
    void StopPlaying() {
        // This only injects the releases; they take effect in the caller's next step. The finger
        // lifts where Play left it, still over GameButton.
        input.InjectKey(KeyCode::Space, false);
        input.InjectKey(KeyCode::D, false);
        input.InjectMouseButton(1, false);
        input.InjectTouch(2, TouchPhase::Ended, {700, 380});
    }

    // The engine belongs to `world` in the base class, which is destroyed after these members, so
    // the reference holds for the fixture's whole life.
    engine::InputModule& input;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    int gameTaps = 0;
    std::vector<std::string> events;
};

const AdFormat kFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded};

TEST_F(FullScreenInputTest, TheGameSeesNoInputWhileAFullScreenAdIsUpAndSeesItAgainAfter) {
    for (AdFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format));
        events.clear();
        ShowAd(format);
        Play();
        world.Step(kFrame);
        EXPECT_EQ(GameSees(), std::vector<std::string>{});
        // The module itself still reports the key, which proves that the empty list above comes
        // from the capture and not from input that was never delivered.
        EXPECT_TRUE(input.Key(KeyCode::Space)) << "the keys did arrive";
        StopPlaying();
        world.Step(kFrame);
        FingerTap("Backdrop");
        EXPECT_EQ(gameTaps, 0) << "a tap on the ad reached the game";

        FingerTap("AdClose");  // the ad's own button still takes a real finger
        world.Step(kFrame);
        EXPECT_FALSE(AdNetwork::IsShowingFullScreen());
        EXPECT_FALSE(engine::InputCapture::active());
        // The rewarded ad gives the same list: closed this early, it reports no "reward".
        EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
        Play();
        world.Step(kFrame);
        EXPECT_EQ(GameSees(), (std::vector<std::string>{"a key", "a mouse button", "mouse look",
                                                        "movement", "a touch"}));
        StopPlaying();
        world.Step(kFrame, 2);
        EXPECT_EQ(gameTaps, 1) << "the finger lifted over the game's button taps it";
        // The next format expects no taps while its ad is up, so the count starts again from zero.
        gameTaps = 0;
    }
}

TEST_F(FullScreenInputTest, HeldControlsLetGoWhenAnAdCoversThem) {
    Play();
    world.Step(kFrame);
    ASSERT_FALSE(GameSees().empty());
    // ShowAd ends with the single frame in which the ad comes up, and the releases last for that
    // frame only. The checks on them must follow directly, with no step in between.
    ShowAd(AdFormat::Interstitial);
    // The first frame under the ad lets go of everything the game had, once.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    world.Step(kFrame);
    EXPECT_EQ(GameSees(), std::vector<std::string>{});
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    // Space, D, the mouse button and finger 2 are still physically down here. Closing the ad must
    // not hand them back as if they had just been pressed.
    FingerTap("AdClose");
    world.Step(kFrame);
    EXPECT_EQ(GameSees(), std::vector<std::string>{})
        << "what was held through the ad waits to be let go";
    StopPlaying();
    world.Step(kFrame, 2);
    EXPECT_EQ(gameTaps, 0) << "the finger the ad covered ended without a tap";
    // The controls were released in between, so this is a fresh press. Space goes down in the
    // frame Play steps itself, so the check needs no further step; another one would end the
    // key-down state.
    Play();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(FullScreenInputTest, TheBackKeyClosesTheAdAndNeverReachesTheGame) {
    struct Case {
        AdFormat format;
        std::vector<std::string> events;
    } cases[] = {{AdFormat::Interstitial, {"opening", "closed"}},
                 {AdFormat::Rewarded, {"opening", "closed"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatName(c.format));
        events.clear();
        ShowAd(c.format);
        input.InjectKey(KeyCode::Escape, true);
        world.Step(kFrame);
        // The same press closes the ad in this frame, yet the game must not see it even though the
        // ad is already going.
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
        EXPECT_EQ(Find("AdClose"), nullptr) << "the back key closes the ad at once";
        // The release comes after the ad has gone and must stay hidden too, or the game would get
        // a key-up without its key-down.
        input.InjectKey(KeyCode::Escape, false);
        world.Step(kFrame);
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyUp(KeyCode::Escape));
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(engine::InputCapture::active());
        input.InjectKey(KeyCode::Escape, true);
        world.Step(kFrame);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "with no ad up the game has it";
        input.InjectKey(KeyCode::Escape, false);
        world.Step(kFrame);
    }
}

TEST_F(FullScreenInputTest, TheInputIsHeldAcrossASceneLoadAndGivenBackWhenTheAdGoes) {
    struct Case {
        const char* name;
        bool creativeDestroyed;  // else the ad object is destroyed and dropped
        // Whether the capture and the full-screen state are expected to remain three frames after
        // the action.
        bool heldAfter;
        std::vector<std::string> events;
    } cases[] = {{"creative destroyed", true, false, {"opening", "closed"}},
                 {"ad object dropped", false, true, {"opening"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        ShowAd(AdFormat::Interstitial);
        // Replacing the active scene must leave the ad up, so its creative cannot depend on the
        // scene it was shown over.
        world.LoadSceneJson(R"({"objects": [{"name": "Other"}]})", "Other");
        world.Step(kFrame);
        EXPECT_TRUE(engine::InputCapture::active()) << "the ad is still up";
        if (c.creativeDestroyed) {
            engine::Destroy(Find("TestInterstitialAd"));
        } else {
            // Dropping the ad object leaves its creative on screen. The capture therefore stays
            // until AdClose is tapped, and "closed" is not reported because the object that would
            // report it is gone.
            interstitial->Destroy();
            interstitial.reset();
        }
        world.Step(kFrame, 3);
        EXPECT_EQ(engine::InputCapture::active(), c.heldAfter);
        EXPECT_EQ(AdNetwork::IsShowingFullScreen(), c.heldAfter);
        if (c.heldAfter) FingerTap("AdClose");
        world.Step(kFrame);
        EXPECT_FALSE(engine::InputCapture::active()) << "no capture outlives its ad";
        EXPECT_FALSE(AdNetwork::IsShowingFullScreen());
        EXPECT_EQ(events, c.events) << "a dropped ad reports nothing";
    }
    // The message comes from the first case, where the creative was destroyed under a living ad
    // object.
    EXPECT_TRUE(world.log().Contains("Full-screen test ad closed: its creative was destroyed"));
    // The assertions inside ShowAd are the check here: they fail if the earlier ads left the
    // screen taken.
    ShowAd(AdFormat::Rewarded);  // the screen is free for the next ad
}

}  // namespace
