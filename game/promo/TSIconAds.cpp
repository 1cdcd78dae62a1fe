/*
 * Polls the fetcher until a matching record is ready, then turns the view into a tappable icon.
 * OnEnable hides the view and starts CheckForIconAd, which launches a delayed check every second.
 * A check that finds a record stores its index in tempIndex and calls ShowAdIcon, which sets
 * showingAd; that ends the polling and lets onclick pass taps on to the record.
 */
#include "game/promo/TSIconAds.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/promo/ServerIconAD.h"

namespace game {

namespace {

constexpr float kPollSeconds = 1.0f;
constexpr float kFetchCheckDelay = 0.5f;

}  // namespace

void TSIconAds::OnEnable() {
    // A view that already shows its icon keeps it when enabled again; otherwise it would be hidden
    // and the polling would restart.
    if (showingAd) return;
    SetShown(false);
    StartRoutine(CheckForIconAd());
}

// Only the Image and Button components are switched, while the object itself stays active. A
// component that is absent is skipped.
void TSIconAds::SetShown(bool shown) {
    if (auto* image = GetComponent<engine::ui::Image>()) image->SetEnabled(shown);
    if (auto* button = GetComponent<engine::ui::Button>()) button->SetEnabled(shown);
}

engine::Routine TSIconAds::CheckForIconAd() {
    while (!showingAd) {
        // With the 0.5 s delay inside the check, the fetcher is looked at about 0.5, 1.5 and 2.5 s
        // after enabling.
        StartRoutine(WaitForAdsToBeFetched());
        co_await engine::WaitSeconds{kPollSeconds};
    }
}

engine::Routine TSIconAds::WaitForAdsToBeFetched() {
    co_await engine::WaitSeconds{kFetchCheckDelay};
    ServerIconAD* fetcher = ServerIconAD::serverAdInstance();
    if (!fetcher || !fetcher->adsFetched || fetcher->fetchedAds.empty()) co_return;
    // The loop does not stop at a match, so with two ready records of one id the later one
    // replaces the first one's index and sprite.
    for (size_t i = 0; i < fetcher->fetchedAds.size(); ++i) {
        const IconAd& ad = fetcher->fetchedAds[i];
        if (ad.id == indexOfAd && ad.active && ad.ready) {
            tempIndex = static_cast<int>(i);
            ShowAdIcon();
        }
    }
}

void TSIconAds::ShowAdIcon() {
    ServerIconAD* fetcher = ServerIconAD::serverAdInstance();
    if (!fetcher || tempIndex < 0 || static_cast<size_t>(tempIndex) >= fetcher->fetchedAds.size())
        return;
    const IconAd& ad = fetcher->fetchedAds[static_cast<size_t>(tempIndex)];
    if (!ad.ready) return;
    showingAd = true;
    if (auto* image = GetComponent<engine::ui::Image>()) image->sprite = ad.spriteRunTime;
    auto* button = GetComponent<engine::ui::Button>();
    if (button && !tapButton_) {
        tapButton_ = button;
        tap_ = button->onClick += [this] { onclick(); };
    }
    SetShown(true);
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
    auto& attached = fetcher->attachedObjects;
    // This method can run more than once for a view, so the object is looked up first to keep it
    // from being listed twice.
    const bool listed =
        std::ranges::any_of(attached, [this](const auto& o) { return o.get() == &gameObject(); });
    if (!listed) attached.emplace_back(&gameObject());
}

void TSIconAds::onclick() {
    ServerIconAD* fetcher = ServerIconAD::serverAdInstance();
    // The operation is registered by name and can be called before an icon is shown. tempIndex
    // starts at 0, which may be another record's index, so showingAd must be tested first.
    if (!showingAd || !fetcher || static_cast<size_t>(tempIndex) >= fetcher->fetchedAds.size())
        return;
    fetcher->fetchedAds[static_cast<size_t>(tempIndex)].CallIcon();
}

void TSIconAds::OnDestroy() {
    // The handler captures this object, so it has to come off the button before the object is
    // gone.
    if (tapButton_) tapButton_->onClick -= tap_;
}

LONGSHOT_REGISTER_TYPE(TSIconAds) {
    type.Base<engine::Component>();
    type.Field("indexOfAd", &TSIconAds::indexOfAd);
    type.Operation("onclick", &TSIconAds::onclick);
}

}  // namespace game
