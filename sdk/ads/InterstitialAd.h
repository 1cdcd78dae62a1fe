#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

// A full-screen ad shown once per load. Hold it in a shared_ptr: answers to an ad that is
// gone, or destroyed, are dropped.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    engine::Event<> loaded;
    engine::Event<const AdError&> failedToLoad;
    engine::Event<> opening;
    engine::Event<> closed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    // Shows a loaded ad; one that is not loaded shows nothing, with a warning line.
    void Show();
    void Destroy() { destroyed_ = true; }

    const std::string& unitId() const { return unitId_; }

private:
    std::string unitId_;
    bool loaded_ = false;
    bool destroyed_ = false;
    uint64_t load_ = 0;
};

}  // namespace sdk::ads
