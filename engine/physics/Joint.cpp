/*
 * Ties the body on this object to a connected body, or to the fixed world when none is named,
 * through a Bullet constraint that the subclass's Build supplies. Connect does nothing until the
 * joint is in a world and the bodies it needs exist there. Changes to a live joint take effect by
 * running Disconnect and then Connect.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->Remove(*this);
}

void Joint::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Joint::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Joint::SetConnectedBody(Ref<Rigidbody> body) {
    connectedBody_ = body;
    Disconnect();
    Connect();
}

void Joint::Rebuild() {
    // An unconnected joint needs nothing here, as Connect reads the current settings when it runs.
    if (!constraint_) return;
    Disconnect();
    Connect();
}

bool Joint::Uses(const Rigidbody& body) const {
    return own_ == &body || other_ == &body;
}

void Joint::Connect() {
    if (constraint_ || !world_) return;
    Rigidbody* own = GetComponent<Rigidbody>();
    Rigidbody* other = connectedBody_.get();
    // A connected body that is gone leaves the joint broken, not fixed to the world.
    if (connectedBody_.id() && !other) return;
    if (!own || !own->body_ || (other && !other->body_) || own == other) return;
    btRigidBody& ownBody = *own->body_;
    btRigidBody& otherBody = other ? *other->body_ : btTypedConstraint::getFixedBody();
    const Vector3 worldAxis = math::Normalized(transform().TransformDirection(axis));
    const Pose jointPose{transform().TransformPoint(anchor),
                         math::FromToRotation(math::Right, worldAxis)};
    // Bodies stand where their transforms are, which Bullet learns only at the next sync.
    const Pose ownPose{own->transform().position(), own->transform().rotation()};
    const Pose otherPose =
        other ? Pose{other->transform().position(), other->transform().rotation()} : Pose{};
    // Each frame is the joint's pose seen from one body: with no rotation, a body at x = 2 and an
    // anchor at world x = 3 give x = 1.
    constraint_ = Build(ownBody, otherBody, ToBt(Inverse(ownPose) * jointPose),
                        ToBt(Inverse(otherPose) * jointPose));
    if (!constraint_) return;
    own_ = own;
    other_ = other;
    // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
    // negation.
    world_->bullet().addConstraint(constraint_.get(), !enableCollision);
    // A sleeping body would not respond to the new constraint until something woke it.
    ownBody.activate(true);
}

void Joint::Disconnect() {
    if (!constraint_) return;
    // Bullet's world keeps only a raw pointer, so the constraint must leave it before being
    // destroyed.
    world_->bullet().removeConstraint(constraint_.get());
    constraint_.reset();
    own_ = nullptr;
    other_ = nullptr;
}

LONGSHOT_REGISTER_TYPE(Joint) {
    type.Base<Component>();
    type.Setter("connectedBody", &Joint::SetConnectedBody);
    type.Field("anchor", &Joint::anchor);
    type.Field("axis", &Joint::axis);
    type.Field("enableCollision", &Joint::enableCollision);
}

}  // namespace engine
