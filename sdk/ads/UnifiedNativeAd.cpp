/*
 * Holds one native ad's texts and its two shared test pictures, and keeps the view registered for
 * each part; the public Register calls in the header differ only in the slot and the word they
 * pass to Register here.
 */
#include "sdk/ads/UnifiedNativeAd.h"

#include "engine/core/Log.h"
#include "sdk/ads/TestCreatives.h"

namespace sdk::ads {

UnifiedNativeAd::UnifiedNativeAd(std::string unitId, std::string headline,
                                 std::string callToAction, std::string advertiser)
    : unitId_(std::move(unitId)),
      headline_(std::move(headline)),
      callToAction_(std::move(callToAction)),
      advertiser_(std::move(advertiser)),
      icon_(TestIconTexture()),
      adChoices_(TestAdChoicesTexture()) {}

bool UnifiedNativeAd::Register(engine::GameObject* view, engine::Ref<engine::GameObject>& slot,
                               const char* what) {
    if (!view) {
        engine::Log::Warning(std::string("Native ad ") + unitId_ + ": no " + what +
                             " view to register");
        return false;
    }
    // A later call replaces the earlier view, while a null one has already returned and left the
    // slot as it was.
    slot = view;
    return true;
}

}  // namespace sdk::ads
