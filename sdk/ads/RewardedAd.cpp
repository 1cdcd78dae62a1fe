/*
 * Loads a rewarded ad, shows it once and passes the network's opened, rewarded and closed calls on
 * as events. Unlike a load failure, which arrives with the load's answer, a refused Show is posted
 * as its own event.
 */
#include "sdk/ads/RewardedAd.h"

#include "sdk/ads/AdNetwork.h"

namespace sdk::ads {

void RewardedAd::LoadAd(const AdRequest& request) {
    // From here until a fill arrives, Show reports kNotReady, even if an earlier ad was loaded.
    loaded_ = false;
    const uint64_t load = ++load_;
    AdNetwork::Load(AdFormat::Rewarded, unitId_, request,
                    [self = weak_from_this(), load](const std::optional<AdError>& error) {
                        auto ad = self.lock();
                        if (!ad || ad->load_ != load) return;
                        if (error) {
                            ad->failedToLoad(*error);
                            return;
                        }
                        ad->loaded_ = true;
                        ad->loaded();
                    });
}

void RewardedAd::Show() {
    if (!loaded_) {
        FailToShow(kNotReady);
        return;
    }
    auto self = weak_from_this();
    const bool shown = AdNetwork::ShowFullScreen(
        AdFormat::Rewarded, unitId_,
        {.opened = [self] { if (auto ad = self.lock()) ad->opening(); },
         .rewarded = [self] { if (auto ad = self.lock()) ad->earnedReward(ad->reward); },
         .closed = [self] { if (auto ad = self.lock()) ad->closed(); }});
    if (!shown) {
        FailToShow(kScreenTaken);
        return;
    }
    // Reached only when the ad went up; after kScreenTaken it stays loaded for another try.
    loaded_ = false;  // a rewarded ad is shown once
}

// Posting keeps the handler from running inside Show. The message is copied into the AdError that
// the callback owns.
void RewardedAd::FailToShow(const char* message) {
    AdNetwork::Post(0, [self = weak_from_this(), error = AdError{message}] {
        if (auto ad = self.lock()) ad->failedToShow(error);
    });
}

}  // namespace sdk::ads
