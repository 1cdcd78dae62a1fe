/*
 * Drives banner, native, interstitial and rewarded ads from one network start. Start leads to
 * InitializeAds, which either starts the network or waits and tries again; completion sets
 * initialized and makes the first request for each kind that is switched on. From then on the
 * SDK's events drive the work: closing an interstitial loads the next id, and closing a rewarded
 * ad or failing to show it loads a new one. A native ad waits in adNative until Update fills the
 * panel. The banner, interstitial and rewarded objects are static, while their handler ids belong
 * to the instance.
 */
#include "game/ads/MobAdsNetwork.h"

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/store/PlayerPrefs.h"
#include "game/state/NativeAd.h"
#include "sdk/ads/AdNetwork.h"

namespace game {

namespace {

using sdk::ads::AdError;

// The store package of this game, for a run without a config file (tests, tools).
constexpr const char* kPackageName = "com.longshot.sniperhunt";

// A missing or non-array setting gives the single test id, but an array is taken as it is, without
// its non-string entries: ["a", 7, "b"] gives a and b, and [] gives an empty list, which turns
// interstitials off.
std::vector<std::string> ConfiguredInterstitialIds() {
    std::vector<std::string> ids;
    const nlohmann::json* list = engine::Config::Find("ads.interstitialIds");
    if (!list || !list->is_array()) return {"longshot-test/interstitial-1"};
    for (const auto& id : *list)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

}  // namespace

std::shared_ptr<sdk::ads::BannerView> MobAdsNetwork::bannerView;
std::shared_ptr<sdk::ads::InterstitialAd> MobAdsNetwork::interstitial;
std::shared_ptr<sdk::ads::RewardedAd> MobAdsNetwork::rewardedAd;
bool MobAdsNetwork::isBannerCreated = false;

MobAdsNetwork::MobAdsNetwork()
    : BannerID(engine::Config::String("ads.bannerId", "longshot-test/banner")),
      RewardedVideoId(engine::Config::String("ads.rewardedId", "longshot-test/rewarded")),
      NativeId(engine::Config::String("ads.nativeId", "longshot-test/native")),
      PackageName(engine::Config::String("packageName", kPackageName)),
      InterstitialIds(ConfiguredInterstitialIds()) {}

// Args is deduced from the handler's signature, so one helper serves events that carry nothing, an
// error or a loaded ad.
template <class... Args>
std::function<void(Args...)> MobAdsNetwork::Bind(void (MobAdsNetwork::*handler)(Args...)) {
    return [self = engine::Ref<MobAdsNetwork>(this), handler](Args... args) {
        if (self) (self.get()->*handler)(args...);
    };
}

void MobAdsNetwork::Start() {
    if (!initialized) {
        if (PackageName.empty())
            engine::Log::Error("Enter a valid package name in inspector view!");
        else
            engine::Log::Info("Package Name IS :" + PackageName);
    }
    if (InterstitialIds.empty())
        engine::Log::Error("MobAdsNetwork: InterstitialIds is empty; no interstitial is loaded");
    if (adNativePanel) {
        // The panel shows with the game's native-ad canvas, which the screens switch on and off.
        if (NativeAd::canvas)
            adNativePanel->transform().SetParent(&NativeAd::canvas->transform(), false);
        adNativePanel->SetActive(false);
    }
    InitializeAds();
}

void MobAdsNetwork::Update() {
    if (!nativeLoaded) return;
    // Cleared before the null test, so a load event that brought no ad is dropped and not looked
    // at again each frame.
    nativeLoaded = false;
    if (!adNative) return;
    FillNativePanel({adNativePanel, adIcon, adChoices, adHeadline, adCallToAction, adAdvertiser},
                    *adNative);
}

// Tells only that some network is reachable, not that an ad server answers.
bool MobAdsNetwork::Online() const {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// Does nothing once the network is up. Offline, it hands over to the delayed retry, which calls
// back here, so the two alternate until a connection is found.
void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    if (Online()) {
        sdk::ads::AdNetwork::Initialize(
            [self = engine::Ref<MobAdsNetwork>(this)](const sdk::ads::InitializationStatus&) {
                if (self) self->HandleInitializationComplete();
            });
        sdk::ads::AdNetwork::SetiOSAppPauseOnBackground(true);
        return;
    }
    StartRoutine(InitializeWithTimeDelay());
}

engine::Routine MobAdsNetwork::InitializeWithTimeDelay() {
    // One retry may wait at a time: a call made while another is pending ends here without
    // starting a second chain.
    if (initializedCalled) {
        co_await engine::WaitRealtime{0};
        co_return;
    }
    initializedCalled = true;
    co_await engine::WaitRealtime{kOfflineRetrySeconds};
    // Must be cleared before InitializeAds. If the device is still offline, that call starts this
    // routine again, and with the flag still set the new one would end at once and the retries
    // would stop.
    initializedCalled = false;
    InitializeAds();
}

void MobAdsNetwork::HandleInitializationComplete() {
    // Set before the requests, because showing and hiding the banner, and reloading after a failed
    // show, test it.
    initialized = true;
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) RequestBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    if (nativeAdUsed) RequestNativeAd();
    // Index 0 has just been loaded by number, which leaves the counter at its initial -1. At 0,
    // the next LoadInterstitial() moves on to index 1 and does not load index 0 again.
    interstitialCounter = 0;
}

sdk::ads::AdRequest MobAdsNetwork::CreateAdRequest() const {
    const int consent = engine::PlayerPrefs::GetInt(kConsentKey, 0);
    sdk::ads::AdRequest::Builder builder;
    builder.AddKeyword("game");
    // Only a stored 1 leaves the extra out; a key that was never set reads as 0 and so adds it.
    if (consent != 1) builder.AddExtra("npa", "1");
    return builder.Build();
}

void MobAdsNetwork::RequestBanner() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    bannerView = std::make_shared<sdk::ads::BannerView>(BannerID, sdk::ads::AdSize::Banner(),
                                                        sdk::ads::AdPosition::TopRight);
    // Handlers go on before LoadAd, so that no result can arrive unheard.
    bannerView->loaded += Bind(&MobAdsNetwork::HandleAdLoaded);
    bannerView->failedToLoad += Bind(&MobAdsNetwork::HandleAdFailedToLoad);
    bannerView->opening += Bind(&MobAdsNetwork::HandleAdOpened);
    bannerView->closed += Bind(&MobAdsNetwork::HandleAdClosed);
    bannerView->LoadAd(CreateAdRequest());
    // The flag means that the banner is meant to be visible, not that the object exists:
    // HideBanner clears it and keeps the view.
    isBannerCreated = true;
}

void MobAdsNetwork::ShowBanner() {
    // The wish is stored even before the network is up; HandleAdLoaded reads it when the banner
    // arrives. Once initialized, a missing view is requested, a hidden one is shown again, and a
    // visible one is left alone.
    statusOfBanner = BannerStatus::Show;
    if (!initialized) return;
    if (!bannerView) {
        RequestBanner();
    } else if (!isBannerCreated) {
        isBannerCreated = true;
        bannerView->Show();
    }
}

void MobAdsNetwork::HideBanner() {
    // Recorded first for the same reason: a hide asked for during start-up takes effect when the
    // banner loads.
    statusOfBanner = BannerStatus::Hide;
    if (!initialized) return;
    if (isBannerCreated) {
        isBannerCreated = false;
        if (bannerView) bannerView->Hide();
    }
}

void MobAdsNetwork::HandleAdLoaded() {
    engine::Log::Info("HandleAdLoaded event received");
    // A banner that finishes loading after a hide was asked for is hidden here, and the cleared
    // flag lets a later ShowBanner bring the same view back.
    if (statusOfBanner == BannerStatus::Hide) {
        if (bannerView) bannerView->Hide();
        isBannerCreated = false;
        return;
    }
    isBannerCreated = true;
    ShowBanner();
}

void MobAdsNetwork::HandleAdFailedToLoad(const AdError& error) {
    engine::Log::Info("HandleFailedToReceiveAd event received with message: " + error.message);
}

void MobAdsNetwork::HandleAdOpened() {
    engine::Log::Info("HandleAdOpened event received");
}

void MobAdsNetwork::HandleAdClosed() {
    engine::Log::Info("HandleAdClosed event received");
}

void MobAdsNetwork::RequestNativeAd() {
    nativeLoader_ = sdk::ads::AdLoader::Builder(NativeId).ForUnifiedNativeAd().Build();
    nativeLoader_->unifiedNativeAdLoaded += Bind(&MobAdsNetwork::HandleNativeAdLoaded);
    nativeLoader_->failedToLoad += Bind(&MobAdsNetwork::HandleNativeAdFailedToLoad);
    nativeLoader_->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::HandleNativeAdLoaded(std::shared_ptr<sdk::ads::UnifiedNativeAd> ad) {
    engine::Log::Info("NativeAdLoaded event received");
    // Only stores the result; the views are touched in Update.
    nativeLoaded = true;
    adNative = std::move(ad);
}

void MobAdsNetwork::HandleNativeAdFailedToLoad(const AdError& error) {
    engine::Log::Info("NativeAdFailedToLoad event received with message: " + error.message);
}

void MobAdsNetwork::RateUs() {
    engine::Application::OpenURL("market://details?id=" + PackageName);
}

void MobAdsNetwork::LoadInterstitial(int id) {
    // An empty rotation has no id to load (logged at start); it must not spin or index past it.
    if (InterstitialIds.empty()) return;
    // An id outside the list means the next one in the rotation. The overload without arguments
    // passes an index inside the list, so the two calls cannot go round in a loop.
    if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    if (interstitial) {
        // The old object's handlers go first, so that a late close event from it cannot start
        // another load.
        RemoveInterstitialEvents();
        interstitial->Destroy();
    }
    interstitial = std::make_shared<sdk::ads::InterstitialAd>(InterstitialIds[id]);
    // Braced initializers run from left to right, so the ids land in the order
    // RemoveInterstitialEvents relies on: 0 loaded, 1 failedToLoad, 2 opening, 3 closed. A new
    // event must be added in both places and to the count of 4.
    interstitialHandlers_ = {
        interstitial->loaded += Bind(&MobAdsNetwork::HandleInterstitialLoaded),
        interstitial->failedToLoad += Bind(&MobAdsNetwork::HandleInterstitialFailedToLoad),
        interstitial->opening += Bind(&MobAdsNetwork::HandleInterstitialOpened),
        interstitial->closed += Bind(&MobAdsNetwork::HandleInterstitialClosed),
    };
    interstitial->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) return;
    // Steps through the list and wraps. With three ids and the counter at 1, the next calls load
    // index 2, then 0, then 1.
    ++interstitialCounter;
    if (interstitialCounter < static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        LoadInterstitial(0);
    }
}

void MobAdsNetwork::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    // Not ready covers no object, one still loading and one that failed. The call shows nothing
    // then; it starts the next id, so a later call may find it loaded.
    if (Online() && initialized) LoadInterstitial();
}

void MobAdsNetwork::RemoveInterstitialEvents() {
    // The ids are cleared at the end, so a second call stops here. That happens after a close,
    // where the handler removes them and LoadInterstitial then asks again.
    if (!interstitial || interstitialHandlers_.size() != 4) return;
    interstitial->loaded -= interstitialHandlers_[0];
    interstitial->failedToLoad -= interstitialHandlers_[1];
    interstitial->opening -= interstitialHandlers_[2];
    interstitial->closed -= interstitialHandlers_[3];
    interstitialHandlers_.clear();
}

void MobAdsNetwork::HandleInterstitialLoaded() {
    engine::Log::Info("HandleInterstitialLoaded event received");
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const AdError& error) {
    engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " +
                      error.message);
    // No new load starts here; the next ShowInterstitial finds the object not loaded and moves on
    // to the next id.
    RemoveInterstitialEvents();
}

void MobAdsNetwork::HandleInterstitialOpened() {
    engine::Log::Info("HandleInterstitialOpened event received");
}

void MobAdsNetwork::HandleInterstitialClosed() {
    engine::Log::Info("HandleInterstitialClosed event received");
    RemoveInterstitialEvents();
    LoadInterstitial();
}

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedAd = std::make_shared<sdk::ads::RewardedAd>(RewardedVideoId);
    // Order matters as for the interstitial: RemoveRewardedEvents takes these five ids by
    // position. The reward handler is a lambda because OnSuccess takes no argument while the event
    // passes the reward.
    rewardedHandlers_ = {
        rewardedAd->loaded += Bind(&MobAdsNetwork::HandleRewardedAdLoaded),
        rewardedAd->opening += Bind(&MobAdsNetwork::HandleRewardedAdOpening),
        rewardedAd->failedToShow += Bind(&MobAdsNetwork::HandleRewardedAdFailedToShow),
        rewardedAd->earnedReward += [self = engine::Ref<MobAdsNetwork>(this)](
                                        const sdk::ads::Reward&) {
            if (self) self->OnSuccess();
        },
        rewardedAd->closed += Bind(&MobAdsNetwork::HandleRewardedAdClosed),
    };
    rewardedAd->LoadAd(CreateAdRequest());
}

// Unlike the overload with callbacks, a call that finds no loaded ad neither starts a load nor
// reports a failure.
void MobAdsNetwork::ShowRewardedAd() {
    // Before the first rewarded object exists there is nothing to show: the same line as an
    // object that has not loaded.
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    engine::Log::Info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // Stored before Show, because the outcome comes later through OnSuccess or
    // HandleRewardedAdFailedToShow.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    // Read before the reload below, which creates an object and would make the log line appear
    // even when there had been none.
    const bool hadObject = rewardedAd != nullptr;
    if (Online() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
    // The caller is told of the failure at once, even if a new ad has begun to load; that ad
    // serves a later call.
    if (failAction) failAction();
    if (hadObject) engine::Log::Info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::RemoveRewardedEvents() {
    if (!rewardedAd || rewardedHandlers_.size() != 5) return;
    rewardedAd->loaded -= rewardedHandlers_[0];
    rewardedAd->opening -= rewardedHandlers_[1];
    rewardedAd->failedToShow -= rewardedHandlers_[2];
    rewardedAd->earnedReward -= rewardedHandlers_[3];
    rewardedAd->closed -= rewardedHandlers_[4];
    rewardedHandlers_.clear();
}

void MobAdsNetwork::HandleRewardedAdLoaded() {
    engine::Log::Info("RewardedAdLoaded event received");
}

void MobAdsNetwork::HandleRewardedAdOpening() {
    engine::Log::Info("RewardedAdOpening event received");
}

void MobAdsNetwork::OnSuccess() {
    if (successAction) successAction();
}

void MobAdsNetwork::HandleRewardedAdFailedToShow(const AdError& error) {
    // Must come before CreateAndLoadRewardedAd, which replaces both the object and the ids: in the
    // other order the new ad would lose its handlers and its reward would never reach OnSuccess.
    RemoveRewardedEvents();
    if (failAction) failAction();
    CreateAndLoadRewardedAd();
    engine::Log::Info("RewardedAdFailedToShow event received with message: " + error.message);
}

void MobAdsNetwork::HandleRewardedAdClosed() {
    // Same order as after a failed show: detach from the closed ad, then load its successor, so
    // that one is on the way for the next request.
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    engine::Log::Info("RewardedAdClosed event received");
}

// Static members do not go away with the manager, so they are put back to their initial values
// here.
LONGSHOT_STATIC_RESET(MobAdsNetwork) {
    MobAdsNetwork::bannerView.reset();
    MobAdsNetwork::interstitial.reset();
    MobAdsNetwork::rewardedAd.reset();
    MobAdsNetwork::isBannerCreated = false;
}

LONGSHOT_REGISTER_TYPE(MobAdsNetwork) {
    type.Base<engine::Component>();
    type.Field("statusOfBanner", &MobAdsNetwork::statusOfBanner);
    type.Field("BannerID", &MobAdsNetwork::BannerID);
    type.Field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId);
    type.Field("NativeId", &MobAdsNetwork::NativeId);
    type.Field("PackageName", &MobAdsNetwork::PackageName);
    type.Field("InterstitialIds", &MobAdsNetwork::InterstitialIds);
    type.Field("bannerUsed", &MobAdsNetwork::bannerUsed);
    type.Field("intersitialUsed", &MobAdsNetwork::intersitialUsed);
    type.Field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed);
    type.Field("nativeAdUsed", &MobAdsNetwork::nativeAdUsed);
    type.Field("adNativePanel", &MobAdsNetwork::adNativePanel);
    type.Field("adIcon", &MobAdsNetwork::adIcon);
    type.Field("adChoices", &MobAdsNetwork::adChoices);
    type.Field("adHeadline", &MobAdsNetwork::adHeadline);
    type.Field("adCallToAction", &MobAdsNetwork::adCallToAction);
    type.Field("adAdvertiser", &MobAdsNetwork::adAdvertiser);
    type.Operation("InitializeAds", &MobAdsNetwork::InitializeAds);
    type.Operation("ShowBanner", &MobAdsNetwork::ShowBanner);
    type.Operation("HideBanner", &MobAdsNetwork::HideBanner);
    type.Operation("RateUs", &MobAdsNetwork::RateUs);
    type.Operation("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
    // The name is overloaded, so a bare member pointer would be ambiguous; the lambda picks the
    // version without arguments. ShowRewardedAd below needs the same.
    type.Operation("LoadInterstitial", [](MobAdsNetwork& m) { m.LoadInterstitial(); });
    type.Operation("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd);
    type.Operation("ShowRewardedAd", [](MobAdsNetwork& m) { m.ShowRewardedAd(); });
}

}  // namespace game
