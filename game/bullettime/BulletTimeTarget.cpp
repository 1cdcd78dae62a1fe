/*
 * Registers the target component and its active flag with the type registry.
 */
#include "game/bullettime/BulletTimeTarget.h"

#include "engine/core/TypeRegistry.h"

namespace game {

LONGSHOT_REGISTER_TYPE(BulletTimeTarget) {
    type.Base<engine::Component>();
    type.Field("m_isActive", &BulletTimeTarget::m_isActive);
}

}  // namespace game
