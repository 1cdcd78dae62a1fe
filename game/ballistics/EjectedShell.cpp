/*
 * Pushes the shell sideways with one impulse whenever it is enabled, then applies its torque at
 * every physics step; without a rigidbody both do nothing.
 */
#include "game/ballistics/EjectedShell.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void EjectedShell::Awake() {
    if (!m_rigidbody) m_rigidbody = GetComponent<engine::Rigidbody>();
}

// Sits here and not in Awake so that a reused shell is pushed again at each activation.
void EjectedShell::OnEnable() {
    if (engine::Rigidbody* body = m_rigidbody.get())
        body->AddForce(transform().right() * m_force, engine::ForceMode::Impulse);
}

void EjectedShell::FixedUpdate() {
    if (engine::Rigidbody* body = m_rigidbody.get())
        body->AddRelativeTorque(m_gyrant * engine::Time::fixedDeltaTime());
}

LONGSHOT_REGISTER_TYPE(EjectedShell) {
    type.Base<engine::Component>();
    type.Field("m_force", &EjectedShell::m_force);
    type.Field("m_gyrant", &EjectedShell::m_gyrant);
    type.Field("m_rigidbody", &EjectedShell::m_rigidbody);
}

}  // namespace game
