/*
 * Passes the assigned bullet properties and the two bullet-time transforms straight to the
 * ballistics system on the frame Space goes down.
 */
#include "game/player/DemoMinimalController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

void DemoMinimalController::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Space)) return;
    // Without a ballistics system the key press is dropped, not kept for a later frame.
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance())
        system->FireBallisticsBullet(m_properties, m_bulletTimeTransform.get(),
                                     m_bulletTimeBullet.get());
}

LONGSHOT_REGISTER_TYPE(DemoMinimalController) {
    using D = DemoMinimalController;
    type.Base<engine::Component>();
    type.Field("m_properties", &D::m_properties);
    type.Field("m_bulletTimeTransform", &D::m_bulletTimeTransform);
    type.Field("m_bulletTimeBullet", &D::m_bulletTimeBullet);
}

}  // namespace game
