#include "engine/physics/SphereCollider.h"

#include "engine/physics/BulletGlue.h"
#include "engine/physics/FieldSetter.h"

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
    return {std::make_unique<btSphereShape>(std::abs(radius_) * std::max({s.x, s.y, s.z})),
            nullptr};
}

LONGSHOT_REGISTER_TYPE(SphereCollider) {
    type.Base<Collider>();
    type.Field("center", Setter(&SphereCollider::SetCenter));
    type.Field("radius", Setter(&SphereCollider::SetRadius));
}

}  // namespace engine
