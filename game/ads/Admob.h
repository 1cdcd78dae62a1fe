#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/NativeAdViews.h"
#include "sdk/ads/AdLoader.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/BannerView.h"

namespace game {

// A scene's own ads, apart from the ad manager: it starts the network itself and shows its
// banner at the bottom of the screen and its native panel. Its banner goes with it.
class Admob : public engine::Component {
public:
    std::shared_ptr<sdk::ads::BannerView> adBanner;
    std::shared_ptr<sdk::ads::UnifiedNativeAd> adNative;
    bool nativeLoaded = false;
    std::string idApp, idBanner, idNative;
    engine::Ref<engine::GameObject> adNativePanel;
    engine::Ref<engine::ui::RawImage> adIcon, adChoices;
    engine::Ref<engine::ui::Text> adHeadline, adCallToAction, adAdvertiser;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void RequestBannerAd();
    void RequestNativeAd();
    sdk::ads::AdRequest AdRequestBuild() const;
    void DestroyBannerAd();

private:
    std::shared_ptr<sdk::ads::AdLoader> nativeLoader_;
};

}  // namespace game
