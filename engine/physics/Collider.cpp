/*
 * Keeps a collider's place in the physics world in step with its enabled state and works out where
 * its shape stands. Enabling adds it to the current world, if there is one; disabling, destruction
 * and shape changes go through world_ and do nothing while it is null. ColliderOf leads the other
 * way, from a Bullet object back to a collider.
 */
#include "engine/physics/Collider.h"
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Remove(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->Replace(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return world_ ? attached_ : GetComponentInParent<Rigidbody>();
}

Pose Collider::worldPose() const {
    const Transform& t = transform();
    const Quaternion rotation = t.rotation();
    // Scaled first, then rotated, even for upright shapes: an offset of (0, 1, 0) at scale 2,
    // turned 90 degrees about z, becomes (-2, 0, 0).
    const Vector3 offset = rotation * (shapeOffset() * t.lossyScale());
    return {t.position() + offset, keepsUpright() ? math::Identity() : rotation};
}

Bounds Collider::bounds() const {
    if (!shape_) return {transform().position(), Vector3(0)};
    btVector3 min, max;
    shape_->getAabb(ToBt(worldPose()), min, max);
    return Bounds::FromMinMax(FromBt(min), FromBt(max));
}

Collider* ColliderOf(const btCollisionObject& object, int child) {
    if (object.getUserIndex() == kColliderObject)
        return static_cast<Collider*>(object.getUserPointer());
    const auto* body = static_cast<const Rigidbody*>(object.getUserPointer());
    // An index outside the body's list gives null, so callers must test the result.
    if (child < 0 || child >= static_cast<int>(body->children_.size())) return nullptr;
    return body->children_[child];
}

LONGSHOT_REGISTER_TYPE(Collider) {
    type.Base<Component>();
    type.Setter("isTrigger", &Collider::SetIsTrigger);
}

}  // namespace engine
