/*
 * Drives the test ad network through its public calls and checks the request log, the load
 * callbacks, the banner on screen and the contents of a native ad. A load or an initialisation
 * returns at once and its answer arrives in a later frame, so the tests subscribe first, then make
 * the call, then step the world past the latency before they look. The ads are held by shared
 * pointers, and an ad that is destroyed or released before its answer must stay silent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdLoader.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/ads/TestCreatives.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace {

using namespace sdk::ads;
using ads_testing::AdsTest;
using ads_testing::kFrame;

TEST(AdRequestTest, TheRequestLineNamesFormatUnitKeywordsAndExtras) {
    // Keywords keep the order in which they were added. In the rewarded case npa is added twice,
    // and the later value 1 replaces 0 without a second entry. With no keywords the field stays
    // blank, but with no extras it reads none. The unit id is the same throughout, so the format
    // in the line must come from the argument.
    struct Case {
        AdFormat format;
        AdRequest request;
        const char* line;
    } cases[] = {
        {AdFormat::Banner, AdRequest::Builder().AddKeyword("game").Build(),
         "Ad request: banner longshot-test/banner keywords=game extras=none"},
        {AdFormat::Interstitial,
         AdRequest::Builder().AddKeyword("game").AddExtra("npa", "1").Build(),
         "Ad request: interstitial longshot-test/banner keywords=game extras=npa=1"},
        {AdFormat::Rewarded,
         AdRequest::Builder().AddKeyword("game").AddKeyword("hunt").AddExtra("npa", "0")
             .AddExtra("tag", "x").AddExtra("npa", "1").Build(),
         "Ad request: rewarded longshot-test/banner keywords=game,hunt extras=npa=1,tag=x"},
        {AdFormat::Native, AdRequest::Builder().Build(),
         "Ad request: native longshot-test/banner keywords= extras=none"},
    };
    for (const auto& c : cases) {
        // A fresh world for each case keeps the log from matching a line that an earlier case
        // wrote.
        testing_support::TestWorld world;
        AdNetwork::Request(c.format, "longshot-test/banner", c.request);
        EXPECT_TRUE(world.log().Contains(c.line)) << c.line;
    }
}

class AdNetworkTest : public AdsTest {};

TEST_F(AdNetworkTest, CallbacksComeBetweenFramesAfterTheLatencyNeverInsideTheCall) {
    // For a latency of 0.5 s the answer must still be out after 29 frames, and for 2 s after 119.
    // Even a latency of 0 must not answer inside the call.
    struct Case {
        double latency;
        int framesBefore;  // frames stepped that must not yet see the answer
    } cases[] = {{0, 0}, {0.5, 29}, {2, 119}};
    for (const auto& c : cases) {
        SetAds({{"latency", c.latency}});
        bool initialised = false;
        // The callback refers to a variable of this loop pass, so the pass has to step until the
        // answer has come.
        AdNetwork::Initialize([&](const InitializationStatus&) { initialised = true; });
        EXPECT_FALSE(initialised) << "inside the call, latency " << c.latency;
        for (int i = 0; i < c.framesBefore; ++i) world.Step(kFrame);
        EXPECT_FALSE(initialised) << "latency " << c.latency;
        // Two frames instead of one leave room for rounding in the summed frame times around the
        // moment the latency ends.
        world.Step(kFrame);
        world.Step(kFrame);
        EXPECT_TRUE(initialised) << "latency " << c.latency;
        EXPECT_TRUE(AdNetwork::initialized());
    }
}

TEST_F(AdNetworkTest, LoadOutcomesFollowFillRateOfflineAndUnitIds) {
    // A refused unit id is reported in the same way as a missing fill, through failedToLoad, with
    // the id quoted in the message. The prefix with nothing after it is refused too.
    struct Case {
        const char* name;
        nlohmann::json ads;
        std::string unitId;
        std::optional<std::string> error;  // nothing: a fill
    } cases[] = {
        {"fill", {{"latency", 0.1}, {"fillRate", 1}}, "longshot-test/interstitial-1", {}},
        {"no fill", {{"latency", 0.1}, {"fillRate", 0}, {"failureMessage", "No ad to show"}},
         "longshot-test/interstitial-1", "No ad to show"},
        {"offline", {{"latency", 0.1}, {"offline", true}}, "longshot-test/interstitial-1",
         AdNetwork::kNetworkOffline},
        {"vendor id", {{"latency", 0.1}}, "ca-app-pub-3940256099942544/1033173712",
         "Invalid ad unit id: \"ca-app-pub-3940256099942544/1033173712\" is not a unit of the "
         "test network"},
        {"bare prefix", {{"latency", 0.1}}, "longshot-test/",
         "Invalid ad unit id: \"longshot-test/\" is not a unit of the test network"},
    };
    for (const auto& c : cases) {
        SetAds(c.ads);
        auto ad = std::make_shared<InterstitialAd>(c.unitId);
        bool loaded = false;
        std::optional<std::string> failed;
        // The handlers are attached before LoadAd, and the local variables they write to outlive
        // the 0.2 s of stepping, which is twice the latency.
        ad->loaded += [&] { loaded = true; };
        ad->failedToLoad += [&](const AdError& e) { failed = e.message; };
        ad->LoadAd(AdRequest::Builder().AddKeyword("game").Build());
        world.StepSeconds(0.2, kFrame);
        // An empty error means a fill, so one field decides all three checks: the event, the
        // loaded state and the failure message, which must be absent after a fill.
        EXPECT_EQ(loaded, !c.error) << c.name;
        EXPECT_EQ(ad->IsLoaded(), !c.error) << c.name;
        EXPECT_EQ(failed, c.error) << c.name;
    }
}

// Two ways to give up an ad are tried: kept is destroyed explicitly while the test still owns it,
// and dropped loses its last owner at the closing brace. The pending request must neither keep the
// second alive for its callback nor call into it afterwards.
TEST_F(AdNetworkTest, AnAdDroppedOrDestroyedBeforeItsAnswerHearsNothing) {
    int answers = 0;
    auto kept = std::make_shared<InterstitialAd>("longshot-test/interstitial-1");
    kept->loaded += [&] { ++answers; };
    kept->LoadAd({});
    kept->Destroy();
    {
        auto dropped = std::make_shared<RewardedAd>("longshot-test/rewarded");
        dropped->loaded += [&] { ++answers; };
        dropped->LoadAd({});
    }
    // Other tests here have their answer within 0.6 s, so a full second leaves no doubt that none
    // is still on its way.
    world.StepSeconds(1, kFrame);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(kept->IsLoaded());
}

TEST_F(AdNetworkTest, TheBannerIsDrawnAtItsCornerOnlyWhileLoadedAndNotHidden) {
    struct Case {
        AdPosition position;
        // The screen is 1280 by 720 with its origin at the bottom left. For Top the point is the
        // middle of the upper edge, not a corner of the banner.
        engine::Vector2 corner;  // screen pixels the banner touches
        bool hideWhileLoading;
    } cases[] = {
        {AdPosition::TopRight, {1280, 720}, false},
        {AdPosition::BottomLeft, {0, 0}, false},
        {AdPosition::Top, {640, 720}, true},
    };
    for (const auto& c : cases) {
        auto banner = std::make_shared<BannerView>("longshot-test/banner", AdSize::Banner(),
                                                   c.position);
        int loaded = 0;
        banner->loaded += [&] { ++loaded; };
        banner->LoadAd(AdRequest::Builder().AddKeyword("game").Build());
        // Hiding before the answer must outlast the load: the banner still reports loaded, but
        // nothing is drawn until Show.
        if (c.hideWhileLoading) banner->Hide();
        world.Step(kFrame);
        EXPECT_EQ(banner->creative(), nullptr) << "drawn while loading";
        world.StepSeconds(0.6, kFrame);
        // Hidden or not, the load must be reported exactly once.
        ASSERT_EQ(loaded, 1);
        EXPECT_EQ(banner->creative() != nullptr, !c.hideWhileLoading);
        // For a banner that is already visible this must change nothing; for the hidden one it
        // brings up the creative that has been loaded meanwhile.
        banner->Show();
        world.Step(kFrame);
        ASSERT_NE(banner->creative(), nullptr);
        auto* frame = engine::GameObject::Find("TestBannerAd/Banner");
        ASSERT_NE(frame, nullptr);
        const auto corners =
            static_cast<engine::ui::RectTransform&>(frame->transform()).worldCorners();
        // The first test accepts a corner of the banner within a pixel of the point. The second
        // serves centred positions: corners 1 and 2 are the ends of the upper edge, so their mean
        // x is its middle, 640 for Top.
        const bool touches = std::ranges::any_of(corners, [&](const engine::Vector3& p) {
            return std::abs(p.x - c.corner.x) < 1 && std::abs(p.y - c.corner.y) < 1;
        }) || (std::abs(corners[1].y - c.corner.y) < 1 &&
               std::abs((corners[1].x + corners[2].x) / 2 - c.corner.x) < 1);
        EXPECT_TRUE(touches) << "banner at " << corners[1].x << "," << corners[1].y;
        banner->Hide();
        world.Step(kFrame);
        EXPECT_EQ(engine::GameObject::Find("TestBannerAd"), nullptr);
        // Show and Destroy follow each other with no step between, so the pending Show must not
        // bring the banner back in the next frame.
        banner->Show();
        banner->Destroy();
        world.Step(kFrame);
        EXPECT_EQ(engine::GameObject::Find("TestBannerAd"), nullptr);
    }
}

TEST_F(AdNetworkTest, ATapOnTheBannerOpensAndClosesIt) {
    auto banner = std::make_shared<BannerView>("longshot-test/banner", AdSize::Banner(),
                                               AdPosition::TopRight);
    // One list for both events records their order as well, so closed before opening would fail.
    std::vector<std::string> events;
    banner->opening += [&] { events.push_back("opening"); };
    banner->closed += [&] { events.push_back("closed"); };
    banner->LoadAd({});
    world.StepSeconds(0.6, kFrame);
    EXPECT_NE(TapOn("Banner"), nullptr);
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
}

TEST_F(AdNetworkTest, ANativeAdBringsItsPicturesAndTextsMarkedAsATestAd) {
    // The handler stores the shared pointer here, which keeps the ad and its textures available
    // after the callback has returned.
    std::shared_ptr<UnifiedNativeAd> ad;
    auto loader = AdLoader::Builder("longshot-test/native").ForUnifiedNativeAd().Build();
    loader->unifiedNativeAdLoaded += [&](std::shared_ptr<UnifiedNativeAd> a) { ad = a; };
    loader->LoadAd({});
    world.StepSeconds(0.6, kFrame);
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->GetHeadlineText().starts_with(kTestAdLabel));
    EXPECT_FALSE(ad->GetCallToActionText().empty());
    EXPECT_FALSE(ad->GetAdvertiserText().empty());
    // The icon is dereferenced below, so a missing texture has to end the test here.
    ASSERT_NE(ad->GetIconTexture(), nullptr);
    ASSERT_NE(ad->GetAdChoicesLogoTexture(), nullptr);
    // The icon is a picture, not an empty square: its middle is opaque and its corner clear.
    const auto& icon = *ad->GetIconTexture();
    EXPECT_GT(icon.GetPixel(icon.width() / 2, icon.height() / 2).a, 0.9f);
    EXPECT_LT(icon.GetPixel(0, 0).a, 0.1f);
    // A null view is refused with false instead of being registered, while a real object is
    // accepted.
    EXPECT_FALSE(ad->RegisterHeadlineView(nullptr));
    EXPECT_TRUE(ad->RegisterHeadlineView(world.Create("Headline")));

    // Without ForUnifiedNativeAd the builder still hands out a loader. The mistake surfaces when
    // it loads, as a failure event carrying kNoAdType.
    auto untyped = AdLoader::Builder("longshot-test/native").Build();
    std::optional<std::string> failed;
    untyped->failedToLoad += [&](const AdError& e) { failed = e.message; };
    untyped->LoadAd({});
    world.StepSeconds(0.6, kFrame);
    EXPECT_EQ(failed, AdLoader::kNoAdType);
}

}  // namespace
