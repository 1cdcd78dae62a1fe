/*
 * Forwards animation events to the PlayerWeaponController, which owns the sounds and the shell
 * pool. With no controller set, each event does nothing.
 */
#include "game/player/PlayerWeaponAnimationEvents.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/PlayerWeaponController.h"

namespace game {

void PlayerWeaponAnimationEvents::PlayBoltSFX() {
    if (m_weaponController) m_weaponController->PlayBoltSFX();
}

void PlayerWeaponAnimationEvents::EjectShell() {
    if (m_weaponController) m_weaponController->EjectShell();
}

void PlayerWeaponAnimationEvents::PlayMagEjectSFX() {
    if (m_weaponController) m_weaponController->PlayMagEjectSFX();
}

void PlayerWeaponAnimationEvents::PlayMagInsertSFX() {
    if (m_weaponController) m_weaponController->PlayMagInsertSFX();
}

// The operations make these methods reachable by name, so renaming one means updating whatever
// refers to that name, such as the events in the clips.
LONGSHOT_REGISTER_TYPE(PlayerWeaponAnimationEvents) {
    using P = PlayerWeaponAnimationEvents;
    type.Base<engine::Component>();
    type.Field("m_weaponController", &P::m_weaponController);
    type.Operation("PlayBoltSFX", &P::PlayBoltSFX);
    type.Operation("EjectShell", &P::EjectShell);
    type.Operation("PlayMagEjectSFX", &P::PlayMagEjectSFX);
    type.Operation("PlayMagInsertSFX", &P::PlayMagInsertSFX);
}

}  // namespace game
