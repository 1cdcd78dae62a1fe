/*
 * Builds a Bullet capsule along one of three local axes from a radius and a full height. The
 * setters store a value and call ShapeChanged, and BuildShape applies the scale to the stored
 * values.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletGlue.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // direction_ indexes the scale's components in BuildShape, so a value outside 0 to 2 must not
    // be stored.
    if (direction < 0 || direction > 2) {
        Log::Error("CapsuleCollider on \"" + gameObject().name() + "\": direction " +
                   std::to_string(direction) + " is not 0 (x), 1 (y) or 2 (z); it stays " +
                   std::to_string(direction_));
        return;
    }
    direction_ = direction;
    ShapeChanged();
}

Collider::Shape CapsuleCollider::BuildShape(const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    const float along = s[direction_];
    // The modulo picks the two other axes: for direction 1 they are z and x.
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float radius = std::abs(radius_) * across;
    // Bullet wants the length between the cap centres. Radius 0.5 and height 2 along y at scale
    // (1, 2, 3) give radius 1.5 and 4 - 3 = 1; a negative result becomes 0, a sphere.
    const float cylinder = std::max(std::abs(height_) * along - 2 * radius, 0.0f);
    switch (direction_) {
        case 0:
            return {std::make_unique<btCapsuleShapeX>(radius, cylinder), nullptr};
        case 2:
            return {std::make_unique<btCapsuleShapeZ>(radius, cylinder), nullptr};
        // Direction 1, since the setter admits nothing else; Bullet's plain capsule stands along
        // y.
        default:
            return {std::make_unique<btCapsuleShape>(radius, cylinder), nullptr};
    }
}

LONGSHOT_REGISTER_TYPE(CapsuleCollider) {
    type.Base<Collider>();
    type.Setter("center", &CapsuleCollider::SetCenter);
    type.Setter("radius", &CapsuleCollider::SetRadius);
    type.Setter("height", &CapsuleCollider::SetHeight);
    type.Setter("direction", &CapsuleCollider::SetDirection);
}

}  // namespace engine
