/*
 * Follows the ad manager through consent, start-up with and without a network, the banner,
 * duplicate managers, the package name and the native panel. A manager starts in the frame after
 * it is created, initialises, then requests one ad of each format, so saved keys, config and
 * reachability have to be set before time is stepped. After about 0.6 s it is initialised with its
 * loads pending, and after 1.5 s those loads have been answered. Most results are read as exact
 * log lines, whose counts also show that something did not happen twice.
 */
#include <gtest/gtest.h>

#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdNetwork.h"
#include "tests/game/ads/AdManagerFixture.h"

namespace {

using ads_tests::AdManagerTest;
using ads_tests::kFrame;
using game::MobAdsNetwork;

// A saved ConsentSet value and the ending that each request line must then have.
struct ConsentCase {
    const char* name;
    std::optional<int> consent;  // nothing: never saved
    const char* extras;
};

class ConsentTest : public AdManagerTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, EveryRequestAsksForNonPersonalisedAdsUntilConsentIsSaved) {
    // Saved before the manager exists, because the first requests go out as soon as it has
    // initialised.
    if (GetParam().consent) engine::PlayerPrefs::SetInt("ConsentSet", *GetParam().consent);
    MobAdsNetwork* manager = AddManager();
    Wait(1);
    ASSERT_TRUE(manager->initialized);
    for (const char* format : {"interstitial", "banner", "rewarded", "native"}) {
        const auto lines = Requests(format);
        // A fatal check, since the next line indexes the first element and an empty list has none.
        ASSERT_EQ(lines.size(), 1u) << format;
        // The unit ids differ between formats, so just the common ending is compared.
        EXPECT_TRUE(lines[0].ends_with(GetParam().extras)) << lines[0];
    }
}

// Only the exact value 1 counts as consent. A missing key, 0 and 2 all keep npa=1 in the request,
// so an unexpected value falls on the non-personalised side.
INSTANTIATE_TEST_SUITE_P(Consent, ConsentTest,
                         ::testing::Values(ConsentCase{"NeverSaved", std::nullopt,
                                                       "keywords=game extras=npa=1"},
                                           ConsentCase{"Saved0", 0, "keywords=game extras=npa=1"},
                                           ConsentCase{"Saved2", 2, "keywords=game extras=npa=1"},
                                           ConsentCase{"Accepted", 1, "keywords=game extras=none"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, AcceptingConsentLaterTakesEffectAtTheNextRequest) {
    MobAdsNetwork* manager = ReadyManager();
    EXPECT_TRUE(Requests("interstitial").back().ends_with("extras=npa=1"));
    // The interstitial in hand was requested under the old setting and still shows. The new value
    // is read when its close triggers the next request, without restarting the manager.
    engine::PlayerPrefs::SetInt("ConsentSet", 1);
    manager->ShowInterstitial();  // the loaded one shows
    Wait(0.1);
    TapClose();
    Wait(0.1);
    const auto lines = Requests("interstitial");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Ad request: interstitial longshot-test/interstitial-2 keywords=game extras=none");
}

TEST_F(AdManagerTest, OfflineAtStartRetriesEveryFiveSecondsAndInitialisesOnceBackOnline) {
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    MobAdsNetwork* manager = AddManager();
    // Called before the manager's own start, so two calls reach the offline path. If each
    // scheduled a retry, the initialising line could appear twice later on.
    manager->InitializeAds();  // the menu's call too: still one retry pending
    // The retries due at 5 s and 10 s fall within this wait and find no network.
    Wait(12);
    EXPECT_EQ(Count("Ad network: initialising"), 0);
    // This flag stays true while a retry is pending and is cleared once initialisation has
    // succeeded, as the check further down shows.
    EXPECT_TRUE(manager->initializedCalled);
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Wait(2.9);  // 14.9 s: the third retry is not due yet
    EXPECT_EQ(Count("Ad network: initialising"), 0);
    // The clock now stands at 15.1 s, just past the third retry at 15 s, which is the first to
    // find a network. Coming back online does not start anything by itself.
    Wait(0.2);
    EXPECT_EQ(Count("Ad network: initialising"), 1);
    Wait(1);
    EXPECT_TRUE(manager->initialized);
    EXPECT_FALSE(manager->initializedCalled);
    // Long enough for two more retry intervals, so a retry that kept running after success would
    // be counted.
    Wait(11);
    EXPECT_EQ(Count("Ad network: initialising"), 1);
}

TEST_F(AdManagerTest, TheRetryWaitsInRealTimeWhileTheGameIsPaused) {
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    // At scale 0 game time stands still, so a retry that waited in game time would never come due.
    engine::Time::SetTimeScale(0);
    MobAdsNetwork* manager = AddManager();
    Wait(4);
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    // Brings the total to 5.1 s of real time, just past the first retry.
    Wait(1.1);
    EXPECT_EQ(Count("Ad network: initialising"), 1);
    Wait(1);
    EXPECT_TRUE(manager->initialized);
    engine::Time::SetTimeScale(1);
}

TEST_F(AdManagerTest, TheBannerAskedHiddenWhileLoadingStaysHiddenUntilShown) {
    MobAdsNetwork* manager = AddManager();
    Wait(0.6);  // initialised; the banner is loading
    ASSERT_TRUE(manager->initialized);
    ASSERT_TRUE(MobAdsNetwork::bannerView);
    EXPECT_TRUE(MobAdsNetwork::isBannerCreated) << "set before the load completes";
    // The load cannot be called back, so its loaded event still arrives below; what must hold is
    // that its arrival does not bring the banner on screen.
    manager->HideBanner();
    Wait(0.6);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 1);
    EXPECT_FALSE(MobAdsNetwork::isBannerCreated);
    EXPECT_EQ(engine::GameObject::Find("TestBannerAd"), nullptr);
    manager->ShowBanner();
    // The second call checks that showing a visible banner changes nothing and sends no further
    // request.
    manager->ShowBanner();
    world.Step(kFrame);
    EXPECT_TRUE(MobAdsNetwork::isBannerCreated);
    EXPECT_NE(engine::GameObject::Find("TestBannerAd"), nullptr);
    EXPECT_EQ(Requests("banner").size(), 1u) << "showing again requests nothing";
}

TEST_F(AdManagerTest, ShowAndHideBeforeInitialisationOnlyRecordTheWish) {
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    MobAdsNetwork* manager = AddManager();
    manager->HideBanner();
    // With no banner object to act on yet, the wish is stored in the manager and applied when the
    // banner loads.
    EXPECT_EQ(manager->statusOfBanner, game::BannerStatus::Hide);
    EXPECT_FALSE(MobAdsNetwork::bannerView);
    // An empty value removes the override instead of setting a particular state.
    engine::Application::SetReachabilityOverride(std::nullopt);
    // Covers the retry at 5 s, then 0.5 s to initialise and 0.5 s to load, with 0.2 s to spare.
    Wait(6.2);
    ASSERT_TRUE(manager->initialized);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 1);
    EXPECT_EQ(engine::GameObject::Find("TestBannerAd"), nullptr) << "hidden as asked";
}

TEST_F(AdManagerTest, TheBannerShowsAtTheTopRight) {
    ReadyManager();
    auto* banner = engine::GameObject::Find("TestBannerAd/Banner");
    ASSERT_NE(banner, nullptr);
    const auto corners = static_cast<engine::ui::RectTransform&>(banner->transform()).worldCorners();
    // Corner 2 is the top right one. The y axis points up, so on the 1280x720 screen it lies at
    // (1280, 720), within one pixel.
    EXPECT_NEAR(corners[2].x, 1280, 1);
    EXPECT_NEAR(corners[2].y, 720, 1);
}

TEST_F(AdManagerTest, AFailedBannerIsLoggedOnceAndNotRequestedAgain) {
    SetAds({{"latency", 0.5}, {"fillRate", 0}, {"failureMessage", "No fill today"}});
    MobAdsNetwork* manager = AddManager();
    Wait(1.5);
    EXPECT_EQ(Count("HandleFailedToReceiveAd event received with message: No fill today"), 1);
    // Unlike an interstitial, a failed banner is not requested again by a show call, so the
    // request count stays at 1.
    manager->ShowBanner();
    Wait(1);
    EXPECT_EQ(Requests("banner").size(), 1u);
    EXPECT_EQ(engine::GameObject::Find("TestBannerAd"), nullptr);
}

TEST_F(AdManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsItsAds) {
    // The scene brings its own manager, so loading it twice imitates a return to the main menu
    // while the first manager lives on.
    const char* menu = R"({"objects": [{"name": "MobAdsNetwork",
                                       "components": [{"type": "MobAdsNetwork"}]}]})";
    ASSERT_TRUE(world.LoadSceneJson(menu, "0_MainMenu"));
    Wait(1.5);
    MobAdsNetwork* first = MobAdsNetwork::instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->initialized);
    const auto banner = MobAdsNetwork::bannerView;
    ASSERT_TRUE(world.LoadSceneJson(menu, "0_MainMenu"));
    // As long as the first start-up took, so a copy that did start would have written its own
    // initialising line by now.
    Wait(1.5);
    EXPECT_EQ(MobAdsNetwork::instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<MobAdsNetwork>().size(), 1u);
    EXPECT_TRUE(first->initialized);
    // The banner must be the very same object: a copy that cleared or replaced the static handle
    // on its way out would break the first manager's ads.
    EXPECT_EQ(MobAdsNetwork::bannerView, banner);
    EXPECT_EQ(Count("Ad network: initialising"), 1) << "the copy never started";
    EXPECT_NE(engine::GameObject::Find("TestBannerAd"), nullptr);
}

// One package name with the start-up line and level it must produce and the link that RateUs must
// open.
struct PackageCase {
    const char* name;
    const char* package;
    const char* line;
    engine::LogLevel level;
    const char* url;  // null: the store link is refused
};

class PackageNameTest : public AdManagerTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(PackageNameTest, ThePackageNameIsLoggedAtStartAndRateUsOpensItsStorePage) {
    const PackageCase& c = GetParam();
    // Written directly because SetAds always puts in the valid test package name.
    engine::Config::Set({{"packageName", c.package}, {"ads", {{"latency", 0.5}}}});
    std::vector<std::string> opened;
    engine::Application::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    MobAdsNetwork* manager = AddManager();
    world.Step(kFrame);
    bool found = false;
    // Text and level must match on the same line; the right words at the wrong level do not count.
    for (const auto& line : world.log().Lines()) found |= line.text == c.line && line.level == c.level;
    EXPECT_TRUE(found) << c.line;
    manager->RateUs();
    // For a null link the list must stay empty, which means the opener was not called at all.
    EXPECT_EQ(opened, c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Package, PackageNameTest,
    ::testing::Values(PackageCase{"Set", "com.longshot.test", "Package Name IS :com.longshot.test",
                                  engine::LogLevel::Info, "market://details?id=com.longshot.test"},
                      PackageCase{"Empty", "", "Enter a valid package name in inspector view!",
                                  engine::LogLevel::Error, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, TheNativePanelIsFilledTheFrameAfterTheAdArrives) {
    auto* panel = engine::GameObject::Create("adNativePanel", nullptr, true);
    auto* icon = engine::GameObject::Create("adIcon", nullptr, true);
    auto* headline = engine::GameObject::Create("adHeadline", nullptr, true);
    icon->transform().SetParent(&panel->transform(), false);
    headline->transform().SetParent(&panel->transform(), false);
    MobAdsNetwork* manager = AddManager();
    // The views are attached before the first frame, because the manager hides the panel as it
    // starts.
    manager->adNativePanel = panel;
    manager->adIcon = icon->AddComponent<engine::ui::RawImage>();
    manager->adHeadline = headline->AddComponent<engine::ui::Text>();
    world.Step(kFrame);
    EXPECT_FALSE(panel->activeSelf()) << "hidden until an ad arrives";
    while (!manager->nativeLoaded && world.engine().time().frameCount < 200) world.Step(kFrame);
    // The loop above gives up at frame 200, a little over 3 seconds, so an ad that never arrives
    // fails here instead of hanging the test.
    ASSERT_TRUE(manager->nativeLoaded);
    EXPECT_TRUE(world.log().Contains("NativeAdLoaded event received"));
    EXPECT_FALSE(panel->activeSelf()) << "the handler does no view work";
    world.Step(kFrame);
    EXPECT_TRUE(panel->activeSelf());
    // The flag hands the ad from the load handler to the next frame's update, which fills the
    // panel and clears it so that the work is done once per ad.
    EXPECT_FALSE(manager->nativeLoaded);
    EXPECT_TRUE(manager->adHeadline->text.starts_with("Test ad"));
    EXPECT_EQ(manager->adIcon->texture, manager->adNative->GetIconTexture());
    // The ad is given the icon's game object, not its RawImage component.
    EXPECT_EQ(manager->adNative->icon.get(), icon);
}

}  // namespace
