#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/RewardedAd.h"

namespace game {

// Which screen a RewardedVideo belongs to.
enum class ActiveScene { MainMenu = 0, Selection = 1, Level = 2, Gameplay = 3 };

// A scene's own rewarded-ad button: one rewarded ad per process, loaded by the first of these
// to start and bound to it; the reward only logs that first one's screen.
class RewardedVideo : public engine::Component {
public:
    static std::string AdmobRewardedVideoID;
    static std::string RewardedInterstitialFinal;
    static std::string adUnitId;
    static std::shared_ptr<sdk::ads::RewardedAd> rewardedAd;
    static bool FirstTimeFlag;

    ActiveScene activeScene = ActiveScene::MainMenu;

    void Start() override;

    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();
    sdk::ads::AdRequest CreateAdRequest() const;
};

}  // namespace game

LONGSHOT_ENUM_NAMES(game::ActiveScene, {"MainMenu", game::ActiveScene::MainMenu},
                    {"Selection", game::ActiveScene::Selection},
                    {"Level", game::ActiveScene::Level},
                    {"Gameplay", game::ActiveScene::Gameplay});
