/*
 * Polls the screen's safe area once a frame and raises a static event with the new rectangle when
 * it differs from the stored one.
 */
#include "game/menus/SafeAreaDetection.h"

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Screen.h"

namespace game {

void SafeAreaDetection::Awake() {
    _safeArea = engine::Screen::safeArea();
}

void SafeAreaDetection::Update() {
    const engine::Rect area = engine::Screen::safeArea();
    if (area == _safeArea) return;
    _safeArea = area;
    if (OnSafeAreaChanged.HasListeners()) OnSafeAreaChanged.Invoke(area);
}

LONGSHOT_REGISTER_TYPE(SafeAreaDetection) {
    type.Base<engine::Component>();
}

}  // namespace game
