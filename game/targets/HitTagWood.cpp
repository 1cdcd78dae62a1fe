/*
 * Registers the tag with its base alone; it stores nothing.
 */
#include "game/targets/HitTagWood.h"

#include "engine/core/TypeRegistry.h"

namespace game {

LONGSHOT_REGISTER_TYPE(HitTagWood) {
    type.Base<engine::Component>();
}

}  // namespace game
