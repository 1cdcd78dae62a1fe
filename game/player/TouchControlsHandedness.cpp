/*
 * Flips the listed rects left to right when the handedness setting differs from the state last
 * applied. Mirroring twice restores the layout, so mirrored_ must record which side the rects are
 * on; a repeated settings event then changes nothing.
 */
#include "game/player/TouchControlsHandedness.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerSettings.h"

namespace game {

namespace {

// Reflects x as 1 - x. Min and max swap roles to stay in order: anchors 0.7 to 0.9 become 0.1 to
// 0.3. The position is an offset from the anchors, so it only changes sign.
void Mirror(engine::ui::RectTransform& rect) {
    const engine::Vector2 min = rect.anchorMin();
    const engine::Vector2 max = rect.anchorMax();
    const engine::Vector2 pivot = rect.pivot();
    const engine::Vector2 position = rect.anchoredPosition();
    rect.SetAnchorMin({1.0f - max.x, min.y});
    rect.SetAnchorMax({1.0f - min.x, max.y});
    rect.SetPivot({1.0f - pivot.x, pivot.y});
    rect.SetAnchoredPosition({-position.x, position.y});
}

}  // namespace

void TouchControlsHandedness::Awake() {
    ListenWhileEnabled(PlayerSettings::ESettingsChanged, &TouchControlsHandedness::Apply);
}

void TouchControlsHandedness::OnEnable() {
    // The saved keys are read from the start step on: creation may run before the store opens.
    if (started_) Apply();
}

void TouchControlsHandedness::Start() {
    started_ = true;
    Apply();
}

void TouchControlsHandedness::Apply() {
    const bool leftHanded = PlayerSettings::LeftHanded();
    if (leftHanded == mirrored_) return;
    for (auto& rect : m_mirrored)
        if (rect) Mirror(*rect);
    mirrored_ = leftHanded;
}

LONGSHOT_REGISTER_TYPE(TouchControlsHandedness) {
    type.Base<engine::Component>();
    type.Field("m_mirrored", &TouchControlsHandedness::m_mirrored);
}

}  // namespace game
