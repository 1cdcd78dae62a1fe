/*
 * Takes an interstitial from load to a single showing, with the network calling back through weak
 * pointers. A load must have answered with a fill before Show does anything, and showing uses that
 * fill up, so the next showing needs another LoadAd. Destroy is final: it refuses later loads and
 * silences the callbacks still to come.
 */
#include "sdk/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "sdk/ads/AdNetwork.h"

namespace sdk::ads {

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (destroyed_) {
        engine::Log::Warning("Interstitial " + unitId_ + " not loaded: it was destroyed");
        return;
    }
    // The ad held so far is given up as soon as a new load starts, even if that load then fails.
    loaded_ = false;
    // Only the answer carrying the latest number counts; earlier ones are dropped.
    const uint64_t load = ++load_;
    AdNetwork::Load(AdFormat::Interstitial, unitId_, request,
                    [self = weak_from_this(), load](const std::optional<AdError>& error) {
                        auto ad = self.lock();
                        if (!ad || ad->destroyed_ || ad->load_ != load) return;
                        if (error) {
                            ad->failedToLoad(*error);
                            return;
                        }
                        ad->loaded_ = true;
                        ad->loaded();
                    });
}

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        engine::Log::Warning("Interstitial " + unitId_ + " not shown: it is not loaded");
        return;
    }
    auto self = weak_from_this();
    const bool shown = AdNetwork::ShowFullScreen(
        AdFormat::Interstitial, unitId_,
        {.opened = [self] { if (auto ad = self.lock(); ad && !ad->destroyed_) ad->opening(); },
         .rewarded = nullptr,
         .closed = [self] { if (auto ad = self.lock(); ad && !ad->destroyed_) ad->closed(); }});
    if (!shown) {
        engine::Log::Warning("Interstitial " + unitId_ +
                             " not shown: another full-screen ad is on screen");
        return;
    }
    // Cleared only after the network accepts, so a refused ad stays loaded and can be tried again.
    // A closed handler can call LoadAd at once.
    loaded_ = false;  // an interstitial is shown once
}

}  // namespace sdk::ads
