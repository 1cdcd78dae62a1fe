#include "game/state/NativeAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

engine::Ref<engine::ui::Canvas> NativeAd::canvas;

void NativeAd::Awake() {
    if (canvas) return;
    canvas = GetComponent<engine::ui::Canvas>();
    engine::DontDestroyOnLoad(&gameObject());
}

void NativeAd::Start() {
    if (canvas) canvas->SetEnabled(false);
}

LONGSHOT_REGISTER_TYPE(NativeAd) {
    type.Base<engine::Component>();
}

}  // namespace game
