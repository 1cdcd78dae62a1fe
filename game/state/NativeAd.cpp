/*
 * Shares the kept instance's canvas through a static reference until a static reset.
 */
#include "game/state/NativeAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

engine::Ref<engine::ui::Canvas> NativeAd::canvas;

void NativeAd::AwakeInstance() {
    // Without a Canvas here the reference stays empty, which Start tests for.
    canvas = GetComponent<engine::ui::Canvas>();
}

void NativeAd::Start() {
    if (canvas) canvas->SetEnabled(false);
}

LONGSHOT_STATIC_RESET(NativeAd) {
    NativeAd::canvas.reset();
}

LONGSHOT_REGISTER_TYPE(NativeAd) {
    type.Base<engine::Component>();
}

}  // namespace game
