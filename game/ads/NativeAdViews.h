#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "sdk/ads/UnifiedNativeAd.h"

namespace game {

// The views of a native-ad panel, as the ad components author them.
struct NativeAdViews {
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ui::RawImage> icon, adChoices;
    engine::Ref<engine::ui::Text> headline, callToAction, advertiser;
};

// Puts the ad's pictures and texts into the views, registers them with the ad and shows the
// panel. Views that are not set are left out.
void FillNativePanel(const NativeAdViews& views, sdk::ads::UnifiedNativeAd& ad);

}  // namespace game
