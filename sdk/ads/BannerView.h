#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

// A banner of the test network. It is drawn once loaded, unless hidden; a tap on it opens
// and closes the (absent) landing page. Hold it in a shared_ptr: answers to a banner that is
// gone, or destroyed, are dropped.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    engine::Event<> loaded;
    engine::Event<const AdError&> failedToLoad;
    engine::Event<> opening;
    engine::Event<> closed;

    // A later load replaces an earlier one still on its way.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& unitId() const { return unitId_; }
    bool isLoaded() const { return loaded_; }
    bool isHidden() const { return hidden_; }
    // The creative on screen, or null.
    engine::GameObject* creative() const { return creative_.get(); }

private:
    void Refresh();
    void Tapped();

    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    uint64_t load_ = 0;
    engine::Ref<engine::GameObject> creative_;
};

}  // namespace sdk::ads
