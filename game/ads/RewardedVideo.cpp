/*
 * Keeps one rewarded ad in static members shared by all components of this type. The first Start
 * claims the flag, copies the unit id and schedules the load; later ones return at once. Any
 * component can then show the shared ad, whose handlers only write log lines.
 */
#include "game/ads/RewardedVideo.h"

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

constexpr const char* kTestRewardedId = "longshot-test/rewarded";

// Gives the log line for a screen, for example "onSuccess: GP" for Gameplay. A value outside the
// four enumerators falls through to the main menu line.
const char* SuccessLine(ActiveScene scene) {
    switch (scene) {
        case ActiveScene::MainMenu: return "onSuccess: MM";
        case ActiveScene::Selection: return "onSuccess: SS";
        case ActiveScene::Level: return "onSuccess: LS";
        case ActiveScene::Gameplay: return "onSuccess: GP";
    }
    return "onSuccess: MM";
}

}  // namespace

std::string RewardedVideo::AdmobRewardedVideoID = kTestRewardedId;
std::string RewardedVideo::RewardedInterstitialFinal;
std::string RewardedVideo::adUnitId;
std::shared_ptr<sdk::ads::RewardedAd> RewardedVideo::rewardedAd;
bool RewardedVideo::FirstTimeFlag = false;

void RewardedVideo::Start() {
    if (FirstTimeFlag) return;
    FirstTimeFlag = true;
    RewardedInterstitialFinal = AdmobRewardedVideoID;
    // The method is given by name, so renaming it means changing this string too.
    Invoke("CreateAndLoadRewardedAd", 1);
}

sdk::ads::AdRequest RewardedVideo::CreateAdRequest() const {
    return sdk::ads::AdRequest::Builder().AddKeyword("game").Build();
}

void RewardedVideo::CreateAndLoadRewardedAd() {
    // Start fills RewardedInterstitialFinal, so a call before the first Start would use an empty
    // id. Each call replaces the shared ad, even one that is ready to show.
    adUnitId = RewardedInterstitialFinal;
    rewardedAd = std::make_shared<sdk::ads::RewardedAd>(adUnitId);
    // The handlers only log, so they keep this component's screen, not the component: the
    // line names the first screen even after its scene has gone.
    const ActiveScene scene = activeScene;
    rewardedAd->loaded += [] { engine::Log::Info("RewardedAdLoaded event received"); };
    rewardedAd->opening += [] { engine::Log::Info("RewardedAdOpening event received"); };
    rewardedAd->closed += [] { engine::Log::Info("RewardedAdClosed event received"); };
    rewardedAd->failedToShow += [](const sdk::ads::AdError& error) {
        engine::Log::Info("RewardedAdFailedToShow event received with message: " +
                          error.message);
    };
    // The screen is captured by value, so an ad loaded by a Selection component logs "onSuccess:
    // SS" whichever component shows it.
    rewardedAd->earnedReward += [scene](const sdk::ads::Reward&) {
        engine::Log::Info(SuccessLine(scene));
    };
    rewardedAd->LoadAd(CreateAdRequest());
}

void RewardedVideo::ShowRewardedAd() {
    // Before the first load is made there is no object: not ready, the same as one loading.
    if (rewardedAd && rewardedAd->IsLoaded()) {
        // Showing starts no new load, and neither does the closed handler.
        rewardedAd->Show();
        return;
    }
    engine::Log::Info("Rewarded ad is not ready yet");
}

LONGSHOT_STATIC_RESET(RewardedVideo) {
    RewardedVideo::AdmobRewardedVideoID = kTestRewardedId;
    RewardedVideo::RewardedInterstitialFinal.clear();
    RewardedVideo::adUnitId.clear();
    RewardedVideo::rewardedAd.reset();
    // With the flag down, the next component to start loads an ad again.
    RewardedVideo::FirstTimeFlag = false;
}

LONGSHOT_REGISTER_TYPE(RewardedVideo) {
    type.Base<engine::Component>();
    type.Field("activeScene", &RewardedVideo::activeScene);
    type.Operation("CreateAndLoadRewardedAd", &RewardedVideo::CreateAndLoadRewardedAd);
    type.Operation("ShowRewardedAd", &RewardedVideo::ShowRewardedAd);
}

}  // namespace game
