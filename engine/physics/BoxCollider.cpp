#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletGlue.h"
#include "engine/physics/FieldSetter.h"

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
    return {std::make_unique<btBoxShape>(ToBt(glm::abs(size_ * scale) * 0.5f)), nullptr};
}

LONGSHOT_REGISTER_TYPE(BoxCollider) {
    type.Base<Collider>();
    type.Field("center", Setter(&BoxCollider::SetCenter));
    type.Field("size", Setter(&BoxCollider::SetSize));
}

}  // namespace engine
