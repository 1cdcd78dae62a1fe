#pragma once
#include "engine/core/Math.h"

namespace game {

// Normalised linear interpolation along the shorter arc, `t` clamped to [0, 1].
inline engine::Quaternion Nlerp(const engine::Quaternion& a, engine::Quaternion b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    const float k = engine::math::Clamp01(t);
    return glm::normalize(a * (1 - k) + b * k);
}

}  // namespace game
