/*
 * Drives the rewarded video and Admob components against the test ad network and judges them by
 * the requests and log lines they leave behind. Time moves only through world.Step and Wait, so
 * each check depends on how many seconds have passed since the component started. The rewarded
 * tests follow one load from its delayed request to the show; the Admob tests follow the banner
 * and native ad from creation to removal, and then a failed load.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/Admob.h"
#include "game/ads/RewardedVideo.h"
#include "sdk/ads/AdNetwork.h"
#include "tests/game/ads/AdManagerFixture.h"

namespace {

using ads_tests::AdManagerTest;
using ads_tests::kFrame;
using game::ActiveScene;
using game::RewardedVideo;

// The scene is set before the first step, so the component already has it when it starts.
RewardedVideo* AddRewardedVideo(testing_support::TestWorld& world, ActiveScene scene) {
    auto* video = world.Create("RewardedVideo")->AddComponent<RewardedVideo>();
    video->activeScene = scene;
    return video;
}

TEST_F(AdManagerTest, OnlyTheFirstRewardedVideoLoadsAndItsScreenNamesTheReward) {
    AddRewardedVideo(world, ActiveScene::Selection);
    world.Step(kFrame);
    // The load is due 1 s after the start: nothing at 0.9 s, and one request once the next 0.2 s
    // have passed.
    Wait(0.9);
    EXPECT_TRUE(Requests("rewarded").empty()) << "loaded 1 s after the first start";
    Wait(0.2);
    ASSERT_EQ(Requests("rewarded").size(), 1u);
    EXPECT_EQ(Requests("rewarded")[0],
              "Ad request: rewarded longshot-test/rewarded keywords=game extras=none");
    // The scene change makes way for a second component, while the ad requested by the first stays
    // available to it.
    world.LoadSceneJson(R"({"objects": []})", "Next");
    RewardedVideo* second = AddRewardedVideo(world, ActiveScene::Gameplay);
    world.Step(kFrame);
    // Longer than the 1 s load delay, so a second request would have shown up by now.
    Wait(1.5);
    EXPECT_EQ(Requests("rewarded").size(), 1u) << "the second one loads nothing";
    EXPECT_TRUE(world.log().Contains("RewardedAdLoaded event received"));
    second->ShowRewardedAd();
    world.Step(kFrame);
    Wait(5.2);
    TapClose();
    // The second video shows the ad, yet the reward is logged for the first one's Selection
    // screen, because the first one loaded it.
    EXPECT_TRUE(world.log().Contains("onSuccess: SS"));
    EXPECT_FALSE(world.log().Contains("onSuccess: GP"));
    EXPECT_TRUE(world.log().Contains("RewardedAdClosed event received"));
    Wait(2);
    second->ShowRewardedAd();
    EXPECT_TRUE(world.log().Contains("Rewarded ad is not ready yet")) << "no reload after a show";
    EXPECT_EQ(Requests("rewarded").size(), 1u);
}

TEST_F(AdManagerTest, ARewardedVideoShownBeforeItsObjectExistsOrLoadsIsNotReady) {
    RewardedVideo* video = AddRewardedVideo(world, ActiveScene::MainMenu);
    // Called before any frame has run, so the component has not started and no ad has been
    // requested.
    video->ShowRewardedAd();
    EXPECT_EQ(Count("Rewarded ad is not ready yet"), 1);
    world.Step(kFrame);
    // Just past the 1 s delay: the request is out but its ad has not arrived, so showing is
    // refused a second time.
    Wait(1.05);
    ASSERT_EQ(Requests("rewarded").size(), 1u);
    video->ShowRewardedAd();
    EXPECT_EQ(Count("Rewarded ad is not ready yet"), 2);
    Wait(1);
    EXPECT_EQ(Requests("rewarded").size(), 1u) << "no reload asked for";
}

TEST_F(AdManagerTest, AdmobShowsItsOwnBannerAtTheBottomAndItsNativePanel) {
    auto* panel = engine::GameObject::Create("Panel", nullptr, true);
    auto* headline = engine::GameObject::Create("Headline", nullptr, true);
    auto* cta = engine::GameObject::Create("CallToAction", nullptr, true);
    headline->transform().SetParent(&panel->transform(), false);
    cta->transform().SetParent(&panel->transform(), false);
    engine::GameObject* holder = world.Create("Admob");
    // The holder stays inactive while the panel and texts are assigned, so the component finds
    // them set when it is activated.
    holder->SetActive(false);
    auto* admob = holder->AddComponent<game::Admob>();
    admob->adNativePanel = panel;
    admob->adHeadline = headline->AddComponent<engine::ui::Text>();
    admob->adCallToAction = cta->AddComponent<engine::ui::Text>();
    holder->SetActive(true);
    EXPECT_FALSE(panel->activeSelf()) << "hidden at creation";
    world.Step(kFrame);
    EXPECT_EQ(admob->idBanner, "longshot-test/banner");
    EXPECT_EQ(Requests("banner"), std::vector<std::string>{
                                      "Ad request: banner longshot-test/banner keywords= extras=none"});
    Wait(1);
    auto* banner = engine::GameObject::Find("TestBannerAd/Banner");
    ASSERT_NE(banner, nullptr);
    const auto corners = static_cast<engine::ui::RectTransform&>(banner->transform()).worldCorners();
    // Corners 0 and 3 are the two bottom ones, so their mean x is the banner's centre, expected at
    // 640, and corner 0 gives its lower edge, expected at 0.
    EXPECT_NEAR((corners[0].x + corners[3].x) / 2, 640, 1);
    EXPECT_NEAR(corners[0].y, 0, 1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(admob->adCallToAction->text.empty());
    EXPECT_TRUE(admob->adHeadline->text.starts_with("Test ad"));
    // Destroying only the holder must also take down the banner, which is looked up under its own
    // TestBannerAd object. Two frames are allowed for that.
    engine::Destroy(holder);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(engine::GameObject::Find("TestBannerAd"), nullptr) << "its banner goes with it";
}

TEST_F(AdManagerTest, AdmobLogsAFailedNativeLoad) {
    // A fill rate of 0 makes the request fail, and the answer comes after 0.5 s, well within the 1
    // s wait. The network's own message must reach the log, exactly once.
    SetAds({{"latency", 0.5}, {"fillRate", 0}, {"failureMessage", "Nothing to show"}});
    world.Create("Admob")->AddComponent<game::Admob>();
    Wait(1);
    EXPECT_EQ(Count("Native ad failed to load: Nothing to show"), 1);
}

}  // namespace
