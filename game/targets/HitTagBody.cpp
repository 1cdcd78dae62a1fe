/*
 * Registers the tag, which has no fields; its presence is enough.
 */
#include "game/targets/HitTagBody.h"

#include "engine/core/TypeRegistry.h"

namespace game {

LONGSHOT_REGISTER_TYPE(HitTagBody) {
    type.Base<engine::Component>();
}

}  // namespace game
