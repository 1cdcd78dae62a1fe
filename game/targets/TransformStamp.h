#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

// One saved local pose of a transform.
struct TransformStamp {
    engine::Ref<engine::Transform> m_transform;
    engine::Vector3 m_position{0.0f};
    engine::Quaternion m_rotation = engine::math::Identity();
};

}  // namespace game
