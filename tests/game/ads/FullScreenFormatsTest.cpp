/*
 * Drives full-screen ads through the manager against the test network and judges the outcome by
 * request lines in the log, event counts, callback counters and the ad objects in the scene. A
 * test sets the ad configuration or reachability where it needs to, makes a manager, asks for a
 * show, then steps the world so that loads, openings and closes can arrive. Waits of 0.6 seconds
 * outlast one half-second answer but not two in a row. The current ads are static members of the
 * manager class, so tests read them without going through the instance.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Application.h"
#include "sdk/ads/AdNetwork.h"
#include "tests/game/ads/AdManagerFixture.h"

namespace {

using ads_tests::AdManagerTest;
using ads_tests::kFrame;
using game::MobAdsNetwork;

// Builds the whole expected log line, so a changed keyword or extra fails the comparison as surely
// as a wrong id.
std::string Line(const char* unit) {
    return std::string("Ad request: interstitial ") + unit + " keywords=game extras=npa=1";
}

TEST_F(AdManagerTest, InterstitialsRotateThroughTheIdsAndWrapToTheFirst) {
    MobAdsNetwork* manager = ReadyManager();
    EXPECT_EQ(manager->interstitialCounter, 0);
    // The first id was already requested at start, so the replacements run 2, 3 and then back to
    // 1.
    const char* next[] = {"longshot-test/interstitial-2", "longshot-test/interstitial-3",
                          "longshot-test/interstitial-1"};
    for (const char* unit : next) {
        ASSERT_TRUE(MobAdsNetwork::interstitial->IsLoaded()) << unit;
        manager->ShowInterstitial();
        world.Step(kFrame);
        ASSERT_NE(engine::GameObject::Find("TestInterstitialAd"), nullptr) << unit;
        TapClose();
        EXPECT_EQ(Requests("interstitial").back(), Line(unit));
        Wait(0.6);
    }
    // One load at start plus one after each of the three shows.
    EXPECT_EQ(Requests("interstitial").size(), 4u);
    EXPECT_EQ(Count("HandleInterstitialOpened event received"), 3);
    EXPECT_EQ(Count("HandleInterstitialClosed event received"), 3);
}

TEST_F(AdManagerTest, AskingWhileTheInterstitialLoadsShowsNothingAndLoadsTheNextId) {
    MobAdsNetwork* manager = AddManager();
    // Initialising takes the first 0.5 s and the load would end near 1.0 s, so at 0.6 s the ad
    // exists but is not ready.
    Wait(0.6);  // initialised; id 0 is loading
    ASSERT_TRUE(manager->initialized);
    const auto loading = MobAdsNetwork::interstitial;
    manager->ShowInterstitial();
    world.Step(kFrame);
    EXPECT_EQ(engine::GameObject::Find("TestInterstitialAd"), nullptr);
    EXPECT_NE(MobAdsNetwork::interstitial, loading);
    EXPECT_EQ(Requests("interstitial").back(), Line("longshot-test/interstitial-2"));
    // Runs to about 1.2 s, past the answer times of both loads (about 1.0 s and 1.1 s), so a
    // second loaded event would have been counted.
    Wait(0.6);
    EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 1) << "the replaced load is dropped";
}

TEST_F(AdManagerTest, AnIdPastTheEndLoadsTheNextInRotation) {
    MobAdsNetwork* manager = ReadyManager();
    // With three ids, 5 is not wrapped by remainder, which would give index 2 and the third id;
    // the counter moves from 0 to 1 instead.
    manager->LoadInterstitial(5);
    EXPECT_EQ(manager->interstitialCounter, 1);
    EXPECT_EQ(Requests("interstitial").back(), Line("longshot-test/interstitial-2"));
}

TEST_F(AdManagerTest, AFailedInterstitialIsMadeGoodByTheNextShowRequest) {
    // A fill rate of 0 makes the load fail, so the manager comes back initialised but with no ad
    // to show.
    SetAds({{"latency", 0.5}, {"fillRate", 0}, {"interstitialIds", {"longshot-test/interstitial-1",
                                                                    "longshot-test/interstitial-2"}}});
    MobAdsNetwork* manager = ReadyManager();
    EXPECT_EQ(Count("HandleInterstitialFailedToLoad event received with message: No fill"), 1);
    manager->ShowInterstitial();
    // No frame is stepped first: the new request is logged within the show call itself.
    EXPECT_EQ(Requests("interstitial").back(), Line("longshot-test/interstitial-2"));
}

TEST_F(AdManagerTest, AnEmptyRotationIsAnErrorAtStartAndNeverLoadsOrIndexesPastIt) {
    SetAds({{"latency", 0.5}, {"interstitialIds", nlohmann::json::array()}});
    MobAdsNetwork* manager = ReadyManager();
    bool logged = false;
    for (const auto& line : world.log().Lines())
        logged |= line.level == engine::LogLevel::Error &&
                  line.text == "MobAdsNetwork: InterstitialIds is empty; no interstitial is loaded";
    EXPECT_TRUE(logged);
    // Three ways in: a show, a load with the default argument, and index 0, which is already out
    // of range for an empty list.
    manager->ShowInterstitial();
    manager->LoadInterstitial();
    manager->LoadInterstitial(0);
    Wait(1);
    EXPECT_TRUE(Requests("interstitial").empty());
    EXPECT_FALSE(MobAdsNetwork::interstitial);
    EXPECT_EQ(engine::GameObject::Find("TestInterstitialAd"), nullptr);
}

TEST_F(AdManagerTest, ShowingBeforeInitialisationOrOfflineLoadsNothing) {
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    MobAdsNetwork* manager = AddManager();
    // One frame lets the manager's start step run before anything is asked of it.
    world.Step(kFrame);
    manager->ShowInterstitial();
    int failed = 0;
    manager->ShowRewardedAd([] {}, [&] { ++failed; });
    Wait(1);
    EXPECT_TRUE(Requests("interstitial").empty());
    EXPECT_TRUE(Requests("rewarded").empty());
    EXPECT_EQ(failed, 1);
}

// One row per moment of closing. Closing early expects zero for both counts, since it neither
// earns the reward nor counts as a failure to show.
struct RewardCase {
    const char* name;
    double watch;  // seconds before AdClose
    int successes, failures;
};

class RewardedOutcomeTest : public AdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedOutcomeTest, TheCallerHearsTheOutcomeOfTheShow) {
    MobAdsNetwork* manager = ReadyManager();
    int successes = 0, failures = 0;
    manager->ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
    world.Step(kFrame);
    ASSERT_NE(engine::GameObject::Find("TestRewardedAd"), nullptr);
    Wait(GetParam().watch);
    TapClose();
    // Long enough for the close to be reported, yet shorter than the load time, so the replacement
    // is requested but still loading.
    Wait(0.1);
    EXPECT_EQ(successes, GetParam().successes);
    EXPECT_EQ(failures, GetParam().failures);
    EXPECT_EQ(Count("RewardedAdClosed event received"), 1);
    EXPECT_EQ(Requests("rewarded").size(), 2u) << "a new rewarded object loads after the show";
    Wait(0.6);
    EXPECT_TRUE(MobAdsNetwork::rewardedAd->IsLoaded());
}

// The name of each row becomes the test's suffix, so it must be unique and hold only characters
// that are valid there.
INSTANTIATE_TEST_SUITE_P(Rewarded, RewardedOutcomeTest,
                         ::testing::Values(RewardCase{"Watched", 5.2, 1, 0},
                                           RewardCase{"ClosedEarly", 3, 0, 0},
                                           RewardCase{"ClosedAtOnce", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, ARewardedAdClosedByTheBackKeyCallsNeitherOutcome) {
    // The input module is added here so that the injected key reaches the ad.
    auto& input = world.engine().AddModule<engine::InputModule>();
    MobAdsNetwork* manager = ReadyManager();
    int successes = 0, failures = 0;
    manager->ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
    Wait(2);
    input.InjectKey(engine::KeyCode::Escape, true);
    world.Step(kFrame);
    input.InjectKey(engine::KeyCode::Escape, false);
    // With the 2 s before the key this makes 8 s, well beyond the 5.2 s that earns the reward in
    // the watched case.
    Wait(6);
    EXPECT_EQ(successes, 0) << "the countdown of a closed ad goes no further";
    EXPECT_EQ(failures, 0) << "a close without the reward is no failure to show";
    EXPECT_EQ(Count("RewardedAdClosed event received"), 1);
}

TEST_F(AdManagerTest, ARewardedAdThatFailedToLoadFailsTheShowAndLoadsAgain) {
    SetAds({{"latency", 0.5}, {"fillRate", 0}});
    MobAdsNetwork* manager = ReadyManager();
    EXPECT_FALSE(world.log().Contains("Rewarded")) << "a failed rewarded load is silent";
    int successes = 0, failures = 0;
    manager->ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Count("Rewarded ad is not ready yet"), 1);
    EXPECT_EQ(Requests("rewarded").size(), 2u);
    // Time for the second load to fail too; that failure must not call the caller's callback
    // again.
    Wait(1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
}

TEST_F(AdManagerTest, ARewardedShowOfflineWithAnUnloadedObjectFailsWithoutReloading) {
    SetAds({{"latency", 0.5}, {"fillRate", 0}});
    MobAdsNetwork* manager = ReadyManager();
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    int failures = 0;
    manager->ShowRewardedAd([] {}, [&] { ++failures; });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Count("Rewarded ad is not ready yet"), 1);
    // Only the load made while online is counted; the same show with a connection makes a second
    // request.
    EXPECT_EQ(Requests("rewarded").size(), 1u);
}

TEST_F(AdManagerTest, ARewardedShowThatCannotStartFailsAndLoadsANewOne) {
    MobAdsNetwork* manager = ReadyManager();
    // Shown directly rather than through the manager, which leaves the rewarded ad loaded but
    // unable to open.
    MobAdsNetwork::interstitial->Show();  // the screen is taken
    int failures = 0;
    manager->ShowRewardedAd([] {}, [&] { ++failures; });
    EXPECT_EQ(failures, 0) << "the failure comes between frames";
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(world.log().Contains("RewardedAdFailedToShow event received with message: "
                                     "Another full-screen ad is on screen"));
    EXPECT_EQ(Requests("rewarded").size(), 2u);
}

TEST_F(AdManagerTest, ShowingARewardedAdBeforeAnyExistsIsNotReadyAndDoesNothing) {
    SetAds({{"latency", 0.5}});
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    MobAdsNetwork* manager = AddManager();
    world.Step(kFrame);
    ASSERT_FALSE(MobAdsNetwork::rewardedAd);
    // Without callbacks the log line is the only sign of the refusal; the later call with
    // callbacks reports through its failure callback instead, so the count stays at 1.
    manager->ShowRewardedAd();
    EXPECT_EQ(Count("Rewarded ad is not ready yet"), 1);
    int failures = 0;
    manager->ShowRewardedAd([] {}, [&] { ++failures; });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Count("Rewarded ad is not ready yet"), 1) << "no line without an object";
}

}  // namespace
