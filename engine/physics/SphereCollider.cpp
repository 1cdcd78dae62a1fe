/*
 * Supplies Bullet with a sphere shape and reports changes of centre or radius through
 * ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/core/TypeRegistry.h"

#include "engine/physics/BulletGlue.h"

namespace engine {

void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

Collider::Shape SphereCollider::BuildShape(const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    // Absolute values allow mirrored scales: radius 0.5 at scale (1, -3, 2) gives 1.5. A sphere
    // has no outside data to keep alive.
    return {std::make_unique<btSphereShape>(std::abs(radius_) * std::max({s.x, s.y, s.z})),
            nullptr};
}

LONGSHOT_REGISTER_TYPE(SphereCollider) {
    type.Base<Collider>();
    type.Setter("center", &SphereCollider::SetCenter);
    type.Setter("radius", &SphereCollider::SetRadius);
}

}  // namespace engine
