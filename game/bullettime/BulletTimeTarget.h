#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks a shootable object whose hit may start a bullet-time replay.
class BulletTimeTarget : public engine::Component {
public:
    bool IsActive() const { return m_isActive; }
    void SetActivation(bool activate) { m_isActive = activate; }

    bool m_isActive = true;
};

}  // namespace game
