/*
 * Copies a loaded native ad into a panel and tells the ad which objects display it. Contents are
 * set first, then the objects are registered, then the panel is switched on.
 */
#include "game/ads/NativeAdViews.h"

namespace game {

namespace {

template <class C>
engine::GameObject* ObjectOf(const engine::Ref<C>& view) {
    // An unset view becomes null instead of being dereferenced, so registration can run for all
    // five views.
    return view ? &view->gameObject() : nullptr;
}

}  // namespace

void FillNativePanel(const NativeAdViews& views, sdk::ads::UnifiedNativeAd& ad) {
    if (views.icon) views.icon->texture = ad.GetIconTexture();
    if (views.adChoices) views.adChoices->texture = ad.GetAdChoicesLogoTexture();
    if (views.headline) views.headline->text = ad.GetHeadlineText();
    if (views.advertiser) views.advertiser->text = ad.GetAdvertiserText();
    if (views.callToAction) views.callToAction->text = ad.GetCallToActionText();
    ad.RegisterIconView(ObjectOf(views.icon));
    ad.RegisterAdChoicesView(ObjectOf(views.adChoices));
    ad.RegisterHeadlineView(ObjectOf(views.headline));
    ad.RegisterCallToActionView(ObjectOf(views.callToAction));
    ad.RegisterAdvertiserView(ObjectOf(views.advertiser));
    // Last, so the panel does not appear with an earlier ad's contents.
    if (views.panel) views.panel->SetActive(true);
}

}  // namespace game
