#pragma once
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <array>

namespace engine::render {

// Six planes (normal toward the inside, w = offset) taken from a view-projection matrix.
struct Frustum {
    std::array<Vector4, 6> planes{};

    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    bool Intersects(const Bounds& box) const;
};

}  // namespace engine::render
