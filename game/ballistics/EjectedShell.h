#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// A spent case thrown out of the ejection port: one push to the right, then a steady spin.
class EjectedShell : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    float m_force = 0.0f;            // impulse along the shell's own right axis
    engine::Vector3 m_gyrant{0.0f};  // rotational push about the local axes, per second
    engine::Ref<engine::Rigidbody> m_rigidbody;
};

}  // namespace game
