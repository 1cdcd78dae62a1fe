#include "game/ballistics/BulletRotator.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

void BulletRotator::Update() {
    engine::Transform* visuals = m_visuals.get();
    const SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    if (!visuals || !system) return;
    const float degrees =
        -m_rotateSpeed * engine::Time::unscaledDeltaTime() * system->BulletTimeVirtualTimescale;
    // Euler z is applied first, so adding to it is a turn about the local forward axis.
    visuals->SetLocalRotation(visuals->localRotation() *
                              engine::math::AngleAxis(degrees, engine::math::Forward));
}

LONGSHOT_REGISTER_TYPE(BulletRotator) {
    type.Base<engine::Component>();
    type.Field("m_visuals", &BulletRotator::m_visuals);
    type.Field("m_rotateSpeed", &BulletRotator::m_rotateSpeed);
}

}  // namespace game
