/*
 * Registers BgSoundController as a component; its behaviour comes from PersistentInstance.
 */
#include "game/menus/BgSoundController.h"

#include "engine/core/TypeRegistry.h"

namespace game {

LONGSHOT_REGISTER_TYPE(BgSoundController) {
    type.Base<engine::Component>();
}

}  // namespace game
