#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace game {

// An icon view in a menu: hidden until the fetcher has a ready, active record with the id
// `indexOfAd`, then that record's icon as a button that opens its store page. The view's
// object has an Image, a Button and a first child shown with the icon.
class TSIconAds : public engine::Component {
public:
    int indexOfAd = 0;
    bool showingAd = false;
    int tempIndex = 0;

    void OnEnable() override;
    engine::Routine CheckForIconAd();
    engine::Routine WaitForAdsToBeFetched();
    void ShowAdIcon();
    void onclick();
    void OnDestroy() override;

private:
    void SetShown(bool shown);

    // One listener however often an icon is shown: two records with one id must not make a
    // tap open the store twice.
    engine::Ref<engine::ui::Button> tapButton_;
    engine::HandlerId tap_{};
};

}  // namespace game
