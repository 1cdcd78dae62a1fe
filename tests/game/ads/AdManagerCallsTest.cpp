/*
 * Exercises the calls by which game screens reach the ad manager and the analytics library without
 * holding either of them. A test passes the name of the calling screen, then reads the effect from
 * the log, the scene, the captured links or the event queue. Both sides may be absent: the call
 * then does nothing except write a line that names the caller. Ads need a manager made by
 * ReadyManager first, and a frame step before their scene object is looked for.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "sdk/analytics/AnalyticsLibrary.h"
#include "game/level/ServiceCalls.h"
#include "game/state/AdManagerCalls.h"
#include "sdk/ads/AdNetwork.h"
#include "tests/game/ads/AdManagerFixture.h"

namespace {

using ads_tests::AdManagerTest;
using ads_tests::kFrame;
using game::MobAdsNetwork;

TEST_F(AdManagerTest, ScreensReachTheManagerByItsOperationsAndWithoutOneAreSkipped) {
    EXPECT_FALSE(game::CallAdManager("LevelSelection", "ShowInterstitial"));
    EXPECT_TRUE(world.log().Contains("LevelSelection: no ad manager; ShowInterstitial skipped"));
    bool called = false;
    // Both callbacks set the same flag, so a skipped request must run neither of them; the caller
    // learns of the skip from the false return value alone.
    EXPECT_FALSE(game::CallAdManagerRewarded("LevelSelection", [&] { called = true; },
                                             [&] { called = true; }));
    EXPECT_TRUE(world.log().Contains("LevelSelection: no ad manager; ShowRewardedAd skipped"));
    EXPECT_FALSE(called);

    ReadyManager();
    EXPECT_TRUE(game::CallAdManager("LevelSelection", "ShowInterstitial"));
    world.Step(kFrame);
    EXPECT_NE(engine::GameObject::Find("TestInterstitialAd"), nullptr);
    TapClose();
    EXPECT_EQ(Count("HandleInterstitialClosed event received"), 1);
}

TEST_F(AdManagerTest, TheRewardedUnlockHearsSuccessWhenWatchedAndFailureWhenNotReady) {
    ReadyManager();
    int successes = 0, failures = 0;
    game::services::ShowRewardedAd("GamePlayScript", [&] { ++successes; }, [&] { ++failures; });
    world.Step(kFrame);
    // Long enough to earn the reward: 5.2 seconds counts as watched, while closing after 3 seconds
    // would report neither success nor failure.
    Wait(5.2);
    TapClose();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // Closing the ad has only just requested its successor, which needs half a second to load. The
    // failure therefore arrives inside this call, with no frame stepped, and the success count is
    // left alone.
    game::CallAdManagerRewarded("LevelSelection", [&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(failures, 1) << "the next one is still loading";
}

TEST_F(AdManagerTest, TheGameplayScreensRatingAndInterstitialGoToTheManager) {
    std::vector<std::string> opened;
    engine::Application::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ReadyManager();
    game::services::RateUs("GamePlayScript");
    // The id in the link is the packageName that the fixture writes into the config.
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.longshot.test"});
    game::services::ShowInterstitial("showInterst");
    world.Step(kFrame);
    EXPECT_NE(engine::GameObject::Find("TestInterstitialAd"), nullptr);
}

TEST_F(AdManagerTest, GameplayEventsWithoutTheAnalyticsLibraryAreSkippedWithALine) {
    game::services::LogLevelStart("GamePlayScript", 3);
    game::services::LogDesignEvent("GamePlayScript", "Gameplay", "RateUs", 1);
    EXPECT_TRUE(world.log().Contains("GamePlayScript: no analytics library; level start 3 skipped"));
    EXPECT_TRUE(world.log().Contains(
        "GamePlayScript: no analytics library; Gameplay:RateUs:1 skipped"));
    // A missing library is a normal state for these calls, so a warning or error line here would
    // fail the test.
    for (const auto& line : world.log().Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info);
}

TEST_F(AdManagerTest, GameplayEventsReachTheAnalyticsLibraryWhenItIsOpen) {
    auto& analytics = sdk::AnalyticsLibrary::OpenInMemory(sdk::AnalyticsSettings{});
    game::services::LogLevelComplete("showInterst", 4);
    game::services::LogDesignEvent("showInterst", "GamePlay", "TimeOver", 1);
    std::vector<std::string> ids;
    // An event without an event_id yields an empty string instead of throwing, so it would show up
    // as a mismatch below. The queue is read before Close, while the library is still open.
    for (const auto& e : analytics.queue().OldestBatch(100))
        ids.push_back(nlohmann::json::parse(e.json).value("event_id", ""));
    sdk::AnalyticsLibrary::Close();
    // No play mode is saved in the fresh folder, so completing level 4 queues its progression
    // event alone. With mode 1 saved, a LevelComplete design event would stand between these two.
    EXPECT_EQ(ids, (std::vector<std::string>{"Complete:GamePlay:Level", "GamePlay:TimeOver:1"}));
}

}  // namespace
