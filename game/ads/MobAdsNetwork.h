#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/ads/BannerStatus.h"
#include "game/ads/NativeAdViews.h"
#include "game/state/AdManagerCalls.h"
#include "game/state/PersistentInstance.h"
#include "sdk/ads/AdLoader.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"

namespace game {

// The process-wide ad manager: it starts the ad network (again every 5 s of real time while
// the device is offline), builds every request with the game's keyword and the consent rule,
// keeps one banner at the top-right corner, fills the native panel, rotates the interstitial
// unit ids and shows rewarded ads with their outcome. The first instance survives every scene
// load; a copy that a reloaded scene brings destroys itself at creation.
class MobAdsNetwork : public PersistentInstance<MobAdsNetwork>, public RewardedAdShow {
public:
    static constexpr float kOfflineRetrySeconds = 5;
    static constexpr const char* kConsentKey = "ConsentSet";

    // The single live manager; null before the first one is created.
    static MobAdsNetwork* instance() { return Instance(); }

    MobAdsNetwork();

    BannerStatus statusOfBanner = BannerStatus::Show;
    std::string BannerID;
    std::string RewardedVideoId;
    std::string NativeId;
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    static std::shared_ptr<sdk::ads::BannerView> bannerView;
    static std::shared_ptr<sdk::ads::InterstitialAd> interstitial;
    static std::shared_ptr<sdk::ads::RewardedAd> rewardedAd;
    std::shared_ptr<sdk::ads::UnifiedNativeAd> adNative;
    bool nativeLoaded = false;
    bool initialized = false;
    bool initializedCalled = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    bool nativeAdUsed = true;
    static bool isBannerCreated;
    engine::Ref<engine::GameObject> adNativePanel;
    engine::Ref<engine::ui::RawImage> adIcon, adChoices;
    engine::Ref<engine::ui::Text> adHeadline, adCallToAction, adAdvertiser;
    std::function<void()> successAction, failAction;

    void Start() override;
    void Update() override;

    void InitializeAds();
    void ShowBanner();
    void HideBanner();
    void RateUs();

    void ShowInterstitial();
    void LoadInterstitial(int id);
    void LoadInterstitial();
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) override;

    sdk::ads::AdRequest CreateAdRequest() const;
    void RequestBanner();
    void RequestNativeAd();
    engine::Routine InitializeWithTimeDelay();

    // Network event handlers.
    void HandleInitializationComplete();
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const sdk::ads::AdError& error);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleNativeAdLoaded(std::shared_ptr<sdk::ads::UnifiedNativeAd> ad);
    void HandleNativeAdFailedToLoad(const sdk::ads::AdError& error);
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const sdk::ads::AdError& error);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void OnSuccess();
    void HandleRewardedAdFailedToShow(const sdk::ads::AdError& error);
    void HandleRewardedAdClosed();
    void RemoveRewardedEvents();

private:
    // A handler bound to this manager: it does nothing once the manager is gone.
    template <class... Args>
    std::function<void(Args...)> Bind(void (MobAdsNetwork::*handler)(Args...));
    void RemoveInterstitialEvents();
    bool Online() const;

    std::vector<engine::HandlerId> interstitialHandlers_;
    std::vector<engine::HandlerId> rewardedHandlers_;
    std::shared_ptr<sdk::ads::AdLoader> nativeLoader_;
};

}  // namespace game
