/*
 * Runs one banner and one native ad for the component's scene. Start sets the ids and initializes
 * the network before it makes both requests. The native ad arrives through a callback that only
 * stores it and raises a flag; Update then sees the flag and fills the panel, which Awake has
 * hidden until then.
 */
#include "game/ads/Admob.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/ads/AdNetwork.h"

namespace game {

void Admob::Awake() {
    if (adNativePanel) adNativePanel->SetActive(false);
}

void Admob::Start() {
    idApp = "longshot-test~app";
    idBanner = "longshot-test/banner";
    idNative = "longshot-test/native";
    sdk::ads::AdNetwork::Initialize(idApp);
    RequestBannerAd();
    RequestNativeAd();
}

void Admob::Update() {
    if (!nativeLoaded) return;
    // Cleared before filling, so a loaded ad fills the panel once and not on every frame.
    nativeLoaded = false;
    if (adNative)
        FillNativePanel({adNativePanel, adIcon, adChoices, adHeadline, adCallToAction, adAdvertiser},
                        *adNative);
}

void Admob::OnDestroy() {
    DestroyBannerAd();
}

sdk::ads::AdRequest Admob::AdRequestBuild() const {
    return sdk::ads::AdRequest::Builder().Build();
}

void Admob::RequestBannerAd() {
    adBanner = std::make_shared<sdk::ads::BannerView>(idBanner, sdk::ads::AdSize::Banner(),
                                                      sdk::ads::AdPosition::Bottom);
    adBanner->LoadAd(AdRequestBuild());
}

void Admob::RequestNativeAd() {
    nativeLoader_ = sdk::ads::AdLoader::Builder(idNative).ForUnifiedNativeAd().Build();
    // The load may finish after this component is destroyed, so the handler keeps a Ref and tests
    // it before it writes to any member.
    nativeLoader_->unifiedNativeAdLoaded +=
        [self = engine::Ref<Admob>(this)](std::shared_ptr<sdk::ads::UnifiedNativeAd> ad) {
            if (!self) return;
            self->adNative = std::move(ad);
            self->nativeLoaded = true;
        };
    nativeLoader_->failedToLoad += [](const sdk::ads::AdError& error) {
        engine::Log::Info("Native ad failed to load: " + error.message);
    };
    nativeLoader_->LoadAd(AdRequestBuild());
}

void Admob::DestroyBannerAd() {
    // OnDestroy and the registered operation both come here; the reset below makes a second call
    // return at once.
    if (!adBanner) return;
    adBanner->Destroy();
    adBanner.reset();
}

LONGSHOT_REGISTER_TYPE(Admob) {
    type.Base<engine::Component>();
    type.Field("adNativePanel", &Admob::adNativePanel);
    type.Field("adIcon", &Admob::adIcon);
    type.Field("adChoices", &Admob::adChoices);
    type.Field("adHeadline", &Admob::adHeadline);
    type.Field("adCallToAction", &Admob::adCallToAction);
    type.Field("adAdvertiser", &Admob::adAdvertiser);
    type.Operation("RequestBannerAd", &Admob::RequestBannerAd);
    type.Operation("RequestNativeAd", &Admob::RequestNativeAd);
    type.Operation("DestroyBannerAd", &Admob::DestroyBannerAd);
}

}  // namespace game
