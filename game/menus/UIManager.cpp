/*
 * Switches one panel on and off; Awake hides it, so a panel left visible in the scene still starts
 * hidden, and showing it takes a ShowMenu call.
 */
#include "game/menus/UIManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/menus/MenuParts.h"

namespace game {

void UIManager::Awake() {
    HideMenu();
}

void UIManager::ShowMenu() {
    menus::SetShown(panelMenu, true);
}

void UIManager::HideMenu() {
    menus::SetShown(panelMenu, false);
}

LONGSHOT_REGISTER_TYPE(UIManager) {
    type.Base<engine::Component>();
    type.Field("panelMenu", &UIManager::panelMenu);
    type.Operation("ShowMenu", &UIManager::ShowMenu);
    type.Operation("HideMenu", &UIManager::HideMenu);
}

}  // namespace game
