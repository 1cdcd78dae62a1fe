/*
 * Chooses the input source anew on every axis read, from the game manager's flag, so a switch
 * takes effect at the next read.
 */
#include "game/player/RigInput.h"

#include "engine/input/Input.h"
#include "game/state/GameManager.h"
#include "sdk/touchcontrols/TouchControls.h"

namespace game::rig {

bool MobileControls() {
    return GameManager::Instance().MobileControls;
}

float Axis(std::string_view name) {
    return MobileControls() ? sdk::TouchControls::GetAxis(name) : engine::Input::GetAxis(name);
}

}  // namespace game::rig
