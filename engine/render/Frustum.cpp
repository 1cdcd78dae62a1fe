#include "engine/render/Frustum.h"

namespace engine::render {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Gribb and Hartmann: each plane is the last row plus or minus another row.
    const Matrix4x4 t = glm::transpose(m);
    Frustum f;
    f.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vector4& p : f.planes) p /= glm::length(Vector3(p));
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.Empty()) return false;
    for (const Vector4& p : planes) {
        // The box corner furthest along the plane's normal.
        const Vector3 corner{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                             p.z >= 0 ? box.max.z : box.min.z};
        if (glm::dot(Vector3(p), corner) + p.w < 0) return false;
    }
    return true;
}

}  // namespace engine::render
