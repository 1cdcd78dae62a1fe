/*
 * Fades a canvas group by rewriting its alpha at the end of each frame. FadeIn and FadeOut set the
 * starting alpha and launch FadeCanvasGroup, which on finishing either schedules FadeOut or
 * releases the raycasts, depending on the Fade flag of GameManager. ZeroAlpha skips the routine
 * and jumps to the clear, click-through state.
 */
#include "game/menus/FadeScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/state/GameManager.h"

namespace game {

engine::Ref<FadeScript> FadeScript::Static;

namespace {

constexpr float kFadeSeconds = 1.5f;

}  // namespace

void FadeScript::Awake() {
    Static = this;
}

void FadeScript::ShowImage() {
    if (!fadeImg) return;
    if (auto* image = fadeImg->GetComponent<engine::ui::Image>()) image->SetEnabled(true);
}

void FadeScript::FadeIn() {
    if (!fadeImg) return;
    // Blocked from the start, so input stops while the layer is still clear.
    fadeImg->blocksRaycasts = true;
    fadeImg->alpha = 0;
    StartRoutine(FadeCanvasGroup(fadeImg, 0, 1, kFadeSeconds));
}

void FadeScript::FadeOut() {
    if (!fadeImg) return;
    ShowImage();
    fadeImg->alpha = 1;
    StartRoutine(FadeCanvasGroup(fadeImg, 1, 0, kFadeSeconds));
}

void FadeScript::ZeroAlpha() {
    if (!fadeImg) return;
    ShowImage();
    fadeImg->alpha = 0;
    fadeImg->blocksRaycasts = false;
}

// Two of these at once fight over the alpha; the later write of a frame wins.
engine::Routine FadeScript::FadeCanvasGroup(engine::Ref<engine::ui::CanvasGroup> cg, float start,
                                            float end, float lerpTime) {
    const float startTime = engine::Time::time();
    for (;;) {
        co_await engine::EndOfFrame{};
        // The group can be destroyed during the wait, so it is tested after every resume.
        if (!cg) co_return;
        // At 0.75 s of 1.5 s t is 0.5, so a fade from 1 to 0 writes 0.5. A length of zero finishes
        // on the first pass.
        const float t = lerpTime > 0
                            ? engine::math::Clamp01((engine::Time::time() - startTime) / lerpTime)
                            : 1.0f;
        cg->alpha = start + (end - start) * t;
        if (t >= 1) break;
    }
    GameManager& state = GameManager::Instance();
    if (state.Fade) {
        // Cleared first, so the FadeOut scheduled next ends in the other branch unless the flag is
        // raised again.
        state.Fade = false;
        Invoke("FadeOut", kFadeSeconds);
    } else {
        cg->blocksRaycasts = false;
    }
}

LONGSHOT_STATIC_RESET(FadeScript) {
    FadeScript::Static.reset();
}

LONGSHOT_REGISTER_TYPE(FadeScript) {
    type.Base<engine::Component>();
    type.Field("fadeImg", &FadeScript::fadeImg);
    type.Operation("FadeIn", &FadeScript::FadeIn);
    type.Operation("FadeOut", &FadeScript::FadeOut);
    type.Operation("ZeroAlpha", &FadeScript::ZeroAlpha);
}

}  // namespace game
