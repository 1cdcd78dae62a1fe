#pragma once
#include "engine/core/Math.h"

namespace engine {

// Axis-aligned box in world space, as a centre and half sizes.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
};

}  // namespace engine
