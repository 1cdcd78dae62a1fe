/*
 * Drives interstitial and rewarded ads from the test network inside a small engine and checks what
 * the player's taps and the ad callbacks do. The fixture puts a game button under the ads, and
 * Loaded hands a test an ad that has finished loading. The test then calls Show, steps a frame so
 * that the ad opens, and taps objects by name. Callbacks append to one shared event list, so their
 * order is checked along with their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace {

using namespace sdk::ads;
using ads_testing::AdsTest;
using ads_testing::kFrame;

// A game screen with one full-screen button under the ads, counting its taps.
class FullScreenAdTest : public AdsTest {
protected:
    // A tap that gets past an ad lands on this button, so gameTaps shows whether the ad blocked
    // it.
    FullScreenAdTest() {
        world.LoadSceneJson(R"({"objects": [{"name": "GameCanvas", "rect": true,
            "components": [{"type": "Canvas"}],
            "children": [{"name": "GameButton", "rect": true, "transform": {"anchor": "stretch"},
                          "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
        world.Step(kFrame);
        Find("GameButton")->GetComponent<engine::ui::Button>()->onClick += [this] { ++gameTaps; };
    }

    // Handlers are attached before LoadAd, and they capture the fixture, so the ad must not call
    // back once the test is over.
    template <class Ad>
    std::shared_ptr<Ad> Loaded(const char* unitId) {
        auto ad = std::make_shared<Ad>(unitId);
        ad->opening += [this] { events.push_back("opening"); };
        ad->closed += [this] { events.push_back("closed"); };
        ad->LoadAd(AdRequest::Builder().AddKeyword("game").Build());
        // The fixture's network answers after 0.5 s, about 30 frames; 0.6 s runs about 36 and
        // leaves a margin.
        world.StepSeconds(0.6, kFrame);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }

    int gameTaps = 0;
    std::vector<std::string> events;
};

TEST_F(FullScreenAdTest, AnInterstitialCoversTheGameAndTakesEveryTapUntilAdClose) {
    auto ad = Loaded<InterstitialAd>("longshot-test/interstitial-1");
    TapOn("GameButton");
    EXPECT_EQ(gameTaps, 1);
    // Show uses up the load at once, but the opening callback waits for the next frame, so game
    // code is not called back from inside its own Show.
    ad->Show();
    EXPECT_TRUE(events.empty()) << "opening inside Show";
    EXPECT_FALSE(ad->IsLoaded());
    world.Step(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"opening"});
    ASSERT_NE(Find("TestInterstitialAd"), nullptr);
    EXPECT_NE(Find("TestInterstitialAd/TestAdBadge"), nullptr);
    for (const char* under : {"GameButton", "Card", "Backdrop"}) {
        TapOn(under);
        EXPECT_EQ(gameTaps, 1) << "a tap on " << under << " reached the game";
    }
    EXPECT_NE(TapOn("AdClose"), nullptr);
    // TapOn steps one frame itself, which is enough for the ad's objects to go; closed is checked
    // one frame later.
    EXPECT_EQ(Find("TestInterstitialAd"), nullptr);
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    TapOn("GameButton");
    EXPECT_EQ(gameTaps, 2);
    ad->Show();  // shown once per load
    world.Step(kFrame);
    EXPECT_EQ(Find("TestInterstitialAd"), nullptr);
    EXPECT_TRUE(world.log().Contains("Interstitial longshot-test/interstitial-1 not shown: it is not loaded"));
}

TEST_F(FullScreenAdTest, ARewardedAdRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        // With the one frame stepped before it, 4.8 s makes about 4.82 s and 5.1 s about 5.12 s,
        // so the two cases bracket the point where the reward is earned.
        double watchSeconds;
        std::vector<std::string> events;
    } cases[] = {
        {"watched", 5.1, {"opening", "reward", "closed"}},
        {"closed early", 4.8, {"opening", "closed"}},
        {"closed at once", 0, {"opening", "closed"}},
    };
    for (const auto& c : cases) {
        // The list belongs to the fixture and still holds the former case's events. The ad is
        // loaded anew too, since each load allows one showing.
        events.clear();
        auto ad = Loaded<RewardedAd>("longshot-test/rewarded");
        ad->earnedReward += [this](const Reward& r) {
            EXPECT_EQ(r.amount, 1);
            events.push_back("reward");
        };
        ad->Show();
        world.Step(kFrame);
        ASSERT_NE(Find("TestRewardedAd"), nullptr) << c.name;
        world.StepSeconds(c.watchSeconds, kFrame);
        TapOn("AdClose");
        world.Step(kFrame);
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(Find("TestRewardedAd"), nullptr) << c.name;
        EXPECT_EQ(gameTaps, 0) << c.name;
    }
}

TEST_F(FullScreenAdTest, ARewardedAdThatCannotShowSaysWhyBetweenFrames) {
    auto first = Loaded<InterstitialAd>("longshot-test/interstitial-1");
    auto notLoaded = std::make_shared<RewardedAd>("longshot-test/rewarded");
    auto loaded = Loaded<RewardedAd>("longshot-test/rewarded");
    std::vector<std::string> failures;
    for (auto* ad : {notLoaded.get(), loaded.get()})
        ad->failedToShow += [&](const AdError& e) { failures.push_back(e.message); };
    // All three calls fall between the same two frames: the first takes the screen, the second has
    // had no LoadAd, and the third is ready but finds the screen taken. The failures then arrive
    // in the order of the Show calls.
    first->Show();
    notLoaded->Show();
    loaded->Show();
    EXPECT_TRUE(failures.empty()) << "failed inside Show";
    world.Step(kFrame);
    EXPECT_EQ(failures, (std::vector<std::string>{RewardedAd::kNotReady, RewardedAd::kScreenTaken}));
    EXPECT_TRUE(loaded->IsLoaded()) << "a show that failed used the ad up";
}

TEST_F(FullScreenAdTest, AFullScreenAdStaysOverASceneLoad) {
    auto ad = Loaded<InterstitialAd>("longshot-test/interstitial-1");
    ad->Show();
    world.Step(kFrame);
    // The ad has to outlive the scene it was opened over and still react to its close button, or
    // closed would be missing below.
    world.LoadSceneJson(R"({"objects": [{"name": "Other"}]})", "Other");
    world.Step(kFrame);
    ASSERT_NE(Find("TestInterstitialAd"), nullptr);
    TapOn("AdClose");
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
}

}  // namespace
