/*
 * Counts and logs the bullet hits on its own object, picked out of the event that reports hits on
 * any object.
 */
#include "game/player/DemoHitReporter.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

void DemoHitReporter::Awake() {
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &DemoHitReporter::OnAnyHit);
}

void DemoHitReporter::OnAnyHit(const BulletPointPtr& point) {
    // The hit transform must be this very one; a hit reported on a child's transform is not
    // counted.
    if (!point || point->m_hitTransform.get() != &transform()) return;
    ++hits_;
    const SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    const engine::Transform* fire = system ? system->FireTransform() : nullptr;
    // Without a system or a fire transform the log says 0 m.
    const float distance =
        fire ? engine::math::Distance(fire->position(), point->m_endPoint) : 0.0f;
    engine::Log::Info("Target hit: " + gameObject().name() + " at " +
                      std::to_string(std::lround(distance)) + " m");
}

LONGSHOT_REGISTER_TYPE(DemoHitReporter) {
    type.Base<engine::Component>();
}

}  // namespace game
