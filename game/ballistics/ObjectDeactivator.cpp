/*
 * Starts a timer when the object is enabled and switches the object off when it runs out;
 * disabling also stops the timer and the motion.
 */
#include "game/ballistics/ObjectDeactivator.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void ObjectDeactivator::Awake() {
    if (!m_rigidbody) m_rigidbody = GetComponent<engine::Rigidbody>();
}

void ObjectDeactivator::OnEnable() {
    Invoke("Deactivate", m_time);
}

void ObjectDeactivator::OnDisable() {
    // Otherwise a timer of 2 s, disabled after 1.5 s and enabled again at once, would end the new
    // use after 0.5 s.
    CancelInvoke();
    gameObject().SetActive(false);
    // A reused object starts at rest.
    if (engine::Rigidbody* body = m_rigidbody.get()) {
        body->SetVelocity(engine::Vector3(0.0f));
        body->SetAngularVelocity(engine::Vector3(0.0f));
    }
}

void ObjectDeactivator::Deactivate() {
    transform().SetParent(nullptr);
    gameObject().SetActive(false);
}

LONGSHOT_REGISTER_TYPE(ObjectDeactivator) {
    type.Base<engine::Component>();
    type.Field("m_time", &ObjectDeactivator::m_time);
    type.Field("m_rigidbody", &ObjectDeactivator::m_rigidbody);
    type.Operation("Deactivate", &ObjectDeactivator::Deactivate);
}

}  // namespace game
