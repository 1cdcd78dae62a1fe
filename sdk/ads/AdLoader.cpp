/*
 * Asks the test network for a native ad and passes the answer to one of the loader's two events;
 * the answer comes later, through the network's posted calls.
 */
#include "sdk/ads/AdLoader.h"

#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/TestCreatives.h"

namespace sdk::ads {

std::shared_ptr<AdLoader> AdLoader::Builder::Build() const {
    return std::make_shared<AdLoader>(unitId_, unified_);
}

void AdLoader::LoadAd(const AdRequest& request) {
    AdNetwork::Load(AdFormat::Native, unitId_, request,
                    [self = weak_from_this()](std::optional<AdError> error) {
                        // The callback holds a weak pointer, so a pending request does not keep
                        // the loader alive.
                        auto loader = self.lock();
                        if (!loader) return;
                        // The network's own error goes first; the missing ad type is reported only
                        // when the request succeeded.
                        if (!error && !loader->unified_) error = AdError{kNoAdType};
                        if (error) {
                            loader->failedToLoad(*error);
                            return;
                        }
                        loader->unifiedNativeAdLoaded(std::make_shared<UnifiedNativeAd>(
                            loader->unitId_, std::string(kTestAdLabel) + ": Ridgeline Hunter",
                            "Install", "Longshot test network"));
                    });
}

}  // namespace sdk::ads
