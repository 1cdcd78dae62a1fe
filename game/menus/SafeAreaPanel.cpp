/*
 * Turns the safe area from pixels into anchor fractions, once in Awake and again on each
 * SafeAreaDetection event.
 */
#include "game/menus/SafeAreaPanel.h"

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "game/menus/SafeAreaDetection.h"

namespace game {

void SafeAreaPanel::Awake() {
    _rectTransform = dynamic_cast<engine::ui::RectTransform*>(&transform());
    RefreshPanel(engine::Screen::safeArea());
    ListenWhileEnabled(SafeAreaDetection::OnSafeAreaChanged, &SafeAreaPanel::RefreshPanel);
}

void SafeAreaPanel::RefreshPanel(engine::Rect r) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (!_rectTransform || w <= 0 || h <= 0) return;
    // On a screen 2000 pixels high, a safe area from y 100 with height 1800 gives vertical anchors
    // 0.05 and 0.95.
    _rectTransform->SetAnchorMin({r.x / w, r.y / h});
    _rectTransform->SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
}

LONGSHOT_REGISTER_TYPE(SafeAreaPanel) {
    type.Base<engine::Component>();
}

}  // namespace game
