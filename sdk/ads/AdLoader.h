#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/UnifiedNativeAd.h"

namespace sdk::ads {

// Loads native ads for one unit id. Hold it in a shared_ptr: answers to a loader that is gone
// are dropped.
class AdLoader : public std::enable_shared_from_this<AdLoader> {
public:
    class Builder {
    public:
        explicit Builder(std::string unitId) : unitId_(std::move(unitId)) {}
        Builder& ForUnifiedNativeAd() {
            unified_ = true;
            return *this;
        }
        std::shared_ptr<AdLoader> Build() const;

    private:
        std::string unitId_;
        bool unified_ = false;
    };

    static constexpr const char* kNoAdType = "The loader asks for no native ad type";

    AdLoader(std::string unitId, bool unified) : unitId_(std::move(unitId)), unified_(unified) {}

    engine::Event<std::shared_ptr<UnifiedNativeAd>> unifiedNativeAdLoaded;
    engine::Event<const AdError&> failedToLoad;

    void LoadAd(const AdRequest& request);
    const std::string& unitId() const { return unitId_; }

private:
    std::string unitId_;
    bool unified_;
};

}  // namespace sdk::ads
