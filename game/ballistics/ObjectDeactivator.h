#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// Sends a short-lived pooled effect back to its pool after a while, at rest.
class ObjectDeactivator : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Detaches the object from its parent and deactivates it.
    void Deactivate();

    float m_time = 2.0f;  // seconds of game time
    engine::Ref<engine::Rigidbody> m_rigidbody;
};

}  // namespace game
