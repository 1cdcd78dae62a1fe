#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

// A full-screen ad that grants `reward` when watched for AdNetwork::kRewardSeconds; closing
// it earlier grants nothing. Shown once per load. Hold it in a shared_ptr: answers to an ad
// that is gone are dropped.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static constexpr const char* kNotReady = "The rewarded ad is not loaded";
    static constexpr const char* kScreenTaken = "Another full-screen ad is on screen";

    explicit RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    engine::Event<> loaded;
    engine::Event<const AdError&> failedToLoad;
    engine::Event<> opening;
    engine::Event<const AdError&> failedToShow;
    engine::Event<const Reward&> earnedReward;
    engine::Event<> closed;

    Reward reward{"Reward", 1};

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    // Shows a loaded ad; otherwise `failedToShow` follows between frames.
    void Show();

    const std::string& unitId() const { return unitId_; }

private:
    void FailToShow(const char* message);

    std::string unitId_;
    bool loaded_ = false;
    uint64_t load_ = 0;
};

}  // namespace sdk::ads
