/*
 * Runs one endless routine that switches the text between alpha 0 and 1 and draws a new wait after
 * each switch.
 */
#include "game/uifx/BlinkEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game::uifx {

void BlinkEffect::Start() {
    StartRoutine(Blink());
}

void BlinkEffect::SetAlpha(float alpha) {
    // The whole colour is replaced, so the text turns white whatever its tint was; an object
    // without a text is left alone.
    if (auto* text = GetComponent<engine::ui::Text>()) text->color = engine::Color{1, 1, 1, alpha};
}

engine::Routine BlinkEffect::Blink() {
    for (;;) {
        SetAlpha(0);
        time = engine::Random::Range(0.0f, 1.0f);
        co_await engine::WaitSeconds{time};
        SetAlpha(1);
        time = engine::Random::Range(0.0f, 1.0f);
        co_await engine::WaitSeconds{time};
    }
}

LONGSHOT_REGISTER_TYPE(BlinkEffect) {
    type.Base<engine::Component>();
    type.Field("time", &BlinkEffect::time);
}

}  // namespace game::uifx
