/*
 * Polls the Escape key each frame and sends it through the same method that is registered as the
 * button's operation, so both ways out behave alike.
 */
#include "game/menus/RangeMenu.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/state/GameManager.h"
#include "game/state/SceneNames.h"

namespace game {

void RangeMenu::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) BtnMenu();
}

void RangeMenu::BtnMenu() {
    // The scene loads whether or not the click can sound.
    if (GameManager::Instance().isSound && click) click->Play();
    engine::SceneManager::LoadScene(kMainMenuScene);
}

LONGSHOT_REGISTER_TYPE(RangeMenu) {
    type.Base<engine::Component>();
    type.Field("click", &RangeMenu::click);
    type.Operation("BtnMenu", &RangeMenu::BtnMenu);
}

}  // namespace game
