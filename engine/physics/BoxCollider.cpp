/*
 * Builds a Bullet box from a centre and a full size; changing either one reports through
 * ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/core/TypeRegistry.h"

#include "engine/physics/BulletGlue.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

Collider::Shape BoxCollider::BuildShape(const Vector3& scale) {
    // Bullet takes half sizes, and abs keeps them positive under a mirrored scale: size (2, 1, 1)
    // at scale (-1, 1, 3) gives (1, 0.5, 1.5).
    return {std::make_unique<btBoxShape>(ToBt(glm::abs(size_ * scale) * 0.5f)), nullptr};
}

LONGSHOT_REGISTER_TYPE(BoxCollider) {
    type.Base<Collider>();
    type.Setter("center", &BoxCollider::SetCenter);
    type.Setter("size", &BoxCollider::SetSize);
}

}  // namespace engine
