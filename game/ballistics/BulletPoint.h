#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class BulletProperties;

// One flight segment or one hit: the payload of every hit event and an element of a
// bullet-time path.
class BulletPoint {
public:
    enum class PointHitType : int32_t {
        None = 0,
        Normal = 1,
        PenetrationIn = 2,
        PenetrationOut = 3,
        Ricochet = 4,
    };

    std::shared_ptr<BulletProperties> m_properties;  // declared, never filled by the flight
    PointHitType m_hitType = PointHitType::None;
    engine::Vector3 m_origin{0.0f};
    engine::Vector3 m_endPoint{0.0f};
    engine::Vector3 m_hitNormal{0.0f};
    engine::Vector3 m_direction{0.0f};
    engine::Vector3 m_velocity{0.0f};  // shot frame: x lateral, y up, z along the fire direction
    engine::Ref<engine::Transform> m_hitTransform;
    float m_kineticEnergy = 0.0f;
    float m_travelTime = 0.0f;
    bool m_isPointAfterTargetHit = false;
    // The fire transform's position and forward direction when the bullet was fired: the muzzle
    // and the line of sight a hit is measured against, wherever the view has moved since.
    engine::Vector3 m_fireOrigin{0.0f};
    engine::Vector3 m_fireDirection{0.0f};
};

using BulletPointPtr = std::shared_ptr<BulletPoint>;

}  // namespace game
