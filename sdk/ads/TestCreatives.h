#pragma once
// The test network's creatives, drawn by our own UI: each one is marked "Test ad" and sits on
// a canvas above every canvas of the game, in the scene that survives scene loads.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdNetwork.h"

namespace sdk::ads {

inline constexpr int kBannerSortingOrder = 30000;
inline constexpr int kFullScreenSortingOrder = 32000;
inline constexpr const char* kTestAdLabel = "Test ad";

// A banner of `size` at `position`; a tap on it calls `onTap`.
engine::GameObject* BuildBanner(const std::string& unitId, const AdSize& size,
                                AdPosition position, std::function<void()> onTap);

// A full-screen interstitial or rewarded creative with its close button `AdClose`.
struct FullScreenView {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::ui::Text> status;     // rewarded: what the countdown says
    engine::Ref<engine::ui::Image> progress;  // rewarded: fills over the countdown
};
FullScreenView BuildFullScreen(AdFormat format, const std::string& unitId,
                               std::function<void()> onClose);

// The native test ad's pictures, made once and shared.
std::shared_ptr<engine::render::Texture2D> TestIconTexture();
std::shared_ptr<engine::render::Texture2D> TestAdChoicesTexture();

}  // namespace sdk::ads
