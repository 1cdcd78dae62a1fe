/*
 * Registers the tag without fields, since only its presence is tested.
 */
#include "game/targets/HitTagMetal.h"

#include "engine/core/TypeRegistry.h"

namespace game {

LONGSHOT_REGISTER_TYPE(HitTagMetal) {
    type.Base<engine::Component>();
}

}  // namespace game
