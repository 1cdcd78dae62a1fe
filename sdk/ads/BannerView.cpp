/*
 * Keeps a banner's on-screen creative in step with its loaded, hidden and destroyed flags. LoadAd,
 * Show, Hide and Destroy only change state, and Refresh then builds or removes the creative to
 * match. Callbacks given to the network and to the button hold weak pointers, so neither keeps a
 * banner alive.
 */
#include "sdk/ads/BannerView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/TestCreatives.h"

namespace sdk::ads {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

BannerView::~BannerView() {
    if (engine::Engine::HasCurrent() && creative_) engine::Destroy(creative_.get());
}

void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) {
        engine::Log::Warning("Banner " + unitId_ + " not loaded: it was destroyed");
        return;
    }
    // Each load takes a number that its answer must still match: if load 2 starts before load 1
    // answers, answer 1 finds load_ at 2 and is dropped. loaded_ is not cleared, so a banner
    // already drawn stays up during a reload and after a failed one.
    const uint64_t load = ++load_;
    AdNetwork::Load(AdFormat::Banner, unitId_, request,
                    [self = weak_from_this(), load](const std::optional<AdError>& error) {
                        auto banner = self.lock();
                        if (!banner || banner->destroyed_ || banner->load_ != load) return;
                        if (error) {
                            banner->failedToLoad(*error);
                            return;
                        }
                        banner->loaded_ = true;
                        // Refresh comes before the event, so a handler already finds the creative
                        // unless the banner is hidden.
                        banner->Refresh();
                        banner->loaded();
                    });
}

void BannerView::Show() {
    hidden_ = false;
    Refresh();
}

void BannerView::Hide() {
    hidden_ = true;
    Refresh();
}

void BannerView::Destroy() {
    destroyed_ = true;
    Refresh();
}

void BannerView::Refresh() {
    const bool drawn = loaded_ && !hidden_ && !destroyed_;
    // Nothing to do when the screen already matches, which makes repeated Show or Hide calls
    // harmless.
    if (drawn == static_cast<bool>(creative_)) return;
    if (!drawn) {
        engine::Destroy(creative_.get());
        creative_.reset();
        return;
    }
    creative_ = BuildBanner(unitId_, size_, position_, [self = weak_from_this()] {
        if (auto banner = self.lock()) banner->Tapped();
    });
}

void BannerView::Tapped() {
    engine::Log::Info("Test ad tapped: banner " + unitId_);
    // The test network has no landing page: the banner opens and closes at once.
    AdNetwork::Post(0, [self = weak_from_this()] {
        // The local shared_ptr keeps the banner alive through both events, even if an opening
        // handler drops the last outside reference.
        auto banner = self.lock();
        if (!banner || banner->destroyed_) return;
        banner->opening();
        banner->closed();
    });
}

}  // namespace sdk::ads
