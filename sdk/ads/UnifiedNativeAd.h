#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"

namespace sdk::ads {

// The parts of a native ad that the game lays out in its own panel, and the views it shows
// them in (registered so the network knows what the player sees).
class UnifiedNativeAd {
public:
    UnifiedNativeAd(std::string unitId, std::string headline, std::string callToAction,
                    std::string advertiser);

    std::shared_ptr<engine::render::Texture2D> GetIconTexture() const { return icon_; }
    std::shared_ptr<engine::render::Texture2D> GetAdChoicesLogoTexture() const { return adChoices_; }
    const std::string& GetHeadlineText() const { return headline_; }
    const std::string& GetCallToActionText() const { return callToAction_; }
    const std::string& GetAdvertiserText() const { return advertiser_; }
    const std::string& unitId() const { return unitId_; }

    // Each is false, with a warning line, for no object.
    bool RegisterIconView(engine::GameObject* view) { return Register(view, icon, "icon"); }
    bool RegisterAdChoicesView(engine::GameObject* view) {
        return Register(view, adChoicesView, "ad choices");
    }
    bool RegisterHeadlineView(engine::GameObject* view) {
        return Register(view, headlineView, "headline");
    }
    bool RegisterCallToActionView(engine::GameObject* view) {
        return Register(view, callToActionView, "call to action");
    }
    bool RegisterAdvertiserView(engine::GameObject* view) {
        return Register(view, advertiserView, "advertiser");
    }

    engine::Ref<engine::GameObject> icon, adChoicesView, headlineView, callToActionView,
        advertiserView;

private:
    bool Register(engine::GameObject* view, engine::Ref<engine::GameObject>& slot,
                  const char* what);

    std::string unitId_;
    std::string headline_;
    std::string callToAction_;
    std::string advertiser_;
    std::shared_ptr<engine::render::Texture2D> icon_;
    std::shared_ptr<engine::render::Texture2D> adChoices_;
};

}  // namespace sdk::ads
