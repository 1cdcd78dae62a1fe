/*
 * Keeps one Bullet rigid body in step with a component. Settings live in plain members and are
 * copied into Bullet when a body exists, so they can be set before the component joins a world.
 * Enabling it, or a first push, asks the PhysicsWorld to add it; CreateBody builds the body around
 * an empty compound, which AddChild fills with collider shapes. PushPose carries the transform to
 * Bullet and PullPose brings the result back, with syncedPosition_ and syncedRotation_ telling a
 * real move from an echo.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Bullet scales velocity by (1 - d)^dt each step; this d makes that e^(-drag · dt).
float BulletDamping(float drag) {
    // Negative drag counts as 0. A drag of 1 gives d = 0.632, so a step of 0.02 s keeps 0.368^0.02
    // = 0.980 of the velocity, which is e^-0.02.
    return math::Clamp01(1.0f - std::exp(-std::max(drag, 0.0f)));
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Asks the world the body joined, not Current(), which may be null or another world by now.
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

// A component enabled before this one on an activating object may already push it, as it
// could in common engines, so the body joins the world at the first push.
bool Rigidbody::JoinForPush() {
    // Cheap exit for the usual case; the conditions below matter just for a push that comes before
    // OnEnable.
    if (body_) return true;
    const Scene* scene = gameObject().scene();
    if (enabled() && !IsDestroying() && gameObject().activeInHierarchy() && scene &&
        scene->isLoaded())
        if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
    // False when there is no world to join or the object is not live, and the caller then drops
    // its push.
    return body_ != nullptr;
}

// ---- the Bullet body --------------------------------------------------------------------------

void Rigidbody::CreateBody(const Vector3& gravity) {
    // Needs world_ to be set already. The compound starts empty; AddChild computes mass and
    // inertia again for each shape it adds.
    compound_ = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get());
    info.m_friction = 0.6f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(kRigidbodyObject);
    const Pose pose{transform().position(), transform().rotation()};
    body_->setWorldTransform(ToBt(pose));
    body_->setInterpolationWorldTransform(ToBt(pose));
    syncedPosition_ = pose.position;
    syncedRotation_ = pose.rotation;
    // Clears both velocities, so the stored ones are put back at the end of this method.
    ApplyMotionType();
    ApplyDamping();
    world_->bullet().addRigidBody(body_.get(), filterGroup(), group::MaskOf(filterGroup()));
    // Comes after insertion because addRigidBody gives a dynamic body the world's gravity, which
    // would undo useGravity_ = false.
    ApplyGravity(gravity);
    if (!isKinematic_) {
        body_->setLinearVelocity(ToBt(velocity_));
        body_->setAngularVelocity(ToBt(angularVelocity_));
    }
}

void Rigidbody::DestroyBody() {
    // Reads the live values through the getters while body_ still exists, so that CreateBody can
    // give them back to a dynamic body later.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    // Bullet's world holds a bare pointer to the body, so the body has to leave it before being
    // freed, and the compound goes last because the body points to it.
    world_->bullet().removeRigidBody(body_.get());
    body_.reset();
    compound_.reset();
}

int Rigidbody::filterGroup() const {
    return isKinematic_ ? group::kKinematic : group::kDynamic;
}

// The broadphase group follows the motion type, and Bullet reads it only on insertion.
void Rigidbody::Reinsert() {
    // isKinematic_ already holds the new type here. The joints come last, since their constraints
    // must be made against the body in its new state.
    world_->bullet().removeRigidBody(body_.get());
    ApplyMotionType();
    world_->bullet().addRigidBody(body_.get(), filterGroup(), group::MaskOf(filterGroup()));
    ApplyGravity(world_->gravity());
    world_->ReconnectJoints(*this);
}

void Rigidbody::ApplyMotionType() {
    // Touches just the kinematic bit and keeps the other collision flags. The static bit follows
    // from the mass that UpdateMass sets.
    int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    UpdateMass();
    if (isKinematic_) {
        // Keeps a kinematic body from falling asleep, so Bullet goes on treating it as active
        // while it stands still.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION, the state a
        // formerly kinematic body is in.
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0);
    }
}

void Rigidbody::UpdateMass() {
    if (isKinematic_) {
        // Zero mass means an inverse mass of zero in Bullet: no force or contact can accelerate
        // the body.
        body_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        body_->setMassProps(mass_, Inertia());
    }
    // setMassProps changes the inertia in the body's own frame; this derives the world-space
    // tensor the solver uses.
    body_->updateInertiaTensor();
}

// A lone collider centred on the body gives its exact inertia; Bullet approximates other
// compounds by their bounding box. A body without colliders still needs some inertia to turn.
btVector3 Rigidbody::Inertia() const {
    // The fallback without colliders: a mass of 2 gives (2, 2, 2). A lone centred sphere of mass
    // 10 and radius 0.5 gets 0.4 · 10 · 0.25 = 1 per axis instead, while an offset or turned lone
    // child takes the compound's estimate.
    btVector3 inertia(mass_, mass_, mass_);
    const int children = compound_->getNumChildShapes();
    if (children == 1 && compound_->getChildTransform(0).getOrigin().fuzzyZero() &&
        compound_->getChildTransform(0).getRotation() == btQuaternion::getIdentity())
        compound_->getChildShape(0)->calculateLocalInertia(mass_, inertia);
    else if (children > 0)
        compound_->calculateLocalInertia(mass_, inertia);
    return inertia;
}

// Bullet keeps gravity as a force, so it is set again after every change of mass.
void Rigidbody::ApplyGravity(const Vector3& gravity) {
    if (!body_) return;
    // The flag keeps the world's own gravity changes away from this body; without it, a later
    // setGravity on the Bullet world would make the body fall again.
    int flags = body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!useGravity_) flags |= BT_DISABLE_WORLD_GRAVITY;
    body_->setFlags(flags);
    body_->setGravity(useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
}

void Rigidbody::ApplyDamping() {
    body_->setDamping(BulletDamping(drag_), BulletDamping(angularDrag_));
}

// ---- compound children ------------------------------------------------------------------------

namespace {

// A child's placement in its body's frame, from both world placements.
Pose ChildPose(const Rigidbody& body, const Pose& world) {
    // For an unrotated body at (1, 0, 0) and a collider at (3, 0, 0) this gives (2, 0, 0). Scale
    // plays no part in it.
    return Inverse(Pose{body.transform().position(), body.transform().rotation()}) * world;
}

}  // namespace

void Rigidbody::AddChild(Collider& collider) {
    const Pose world = collider.worldPose();
    collider.syncedPosition_ = world.position;
    collider.syncedRotation_ = world.rotation;
    // The compound stores a bare pointer and does not own the shape, so the collider must be taken
    // out with RemoveChild before its shape is freed.
    compound_->addChildShape(ToBt(ChildPose(*this, world)), collider.shape_.get());
    collider.inCompound_ = true;
    // The size before the push equals the index Bullet just gave the shape, because both lists
    // grow and shrink together.
    collider.childIndex_ = static_cast<int>(children_.size());
    children_.push_back(&collider);
    UpdateMass();
    ApplyGravity(world_->gravity());
    world_->bullet().updateSingleAabb(body_.get());
}

void Rigidbody::RemoveChild(Collider& collider) {
    // Bullet moves the last child into the freed slot; the list follows it.
    const int index = collider.childIndex_;
    // With children A, B, C, removing A puts C at index 0 and leaves B at 1, so C's childIndex_
    // has to change as well.
    compound_->removeChildShapeByIndex(index);
    children_[index] = children_.back();
    children_[index]->childIndex_ = index;
    children_.pop_back();
    collider.inCompound_ = false;
    // Must follow the list update: when the last child is removed, children_[index] is this same
    // collider and has just been given its old index again.
    collider.childIndex_ = -1;
    UpdateMass();
    ApplyGravity(world_->gravity());
    world_->bullet().updateSingleAabb(body_.get());
}

void Rigidbody::MoveChild(Collider& collider) {
    const Pose world = collider.worldPose();
    // A collider whose world pose is unchanged since the last sync skips the compound and bounds
    // update.
    if (world.position == collider.syncedPosition_ && world.rotation == collider.syncedRotation_)
        return;
    collider.syncedPosition_ = world.position;
    collider.syncedRotation_ = world.rotation;
    compound_->updateChildTransform(collider.childIndex_, ToBt(ChildPose(*this, world)));
    world_->bullet().updateSingleAabb(body_.get());
}

// ---- transform sync ---------------------------------------------------------------------------

void Rigidbody::PushPose() {
    const Pose pose{transform().position(), transform().rotation()};
    // An exact comparison is enough, because PullPose records what the transform returns. A pose
    // written by the simulation is therefore not pushed back, which would wake the body for
    // nothing.
    if (pose.position == syncedPosition_ && pose.rotation == syncedRotation_) return;
    syncedPosition_ = pose.position;
    syncedRotation_ = pose.rotation;
    body_->setWorldTransform(ToBt(pose));
    // A kinematic body keeps its last step's placement there, so Bullet derives its velocity.
    if (!isKinematic_) {
        body_->setInterpolationWorldTransform(ToBt(pose));
        // The world-space inertia depends on the rotation, which may just have changed.
        body_->updateInertiaTensor();
        // A sleeping body that was moved would otherwise hang at its new place, even in mid-air.
        body_->activate(true);
    }
    world_->bullet().updateSingleAabb(body_.get());
}

bool Rigidbody::movedByWorld() const {
    // Sleeping bodies do not move, so their transforms need no write-back.
    return !isKinematic_ && body_->isActive();
}

void Rigidbody::PullPose() {
    const Pose pose = FromBt(body_->getWorldTransform());
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    // Read back from the transform instead of copied from pose: the trip through a parent's space
    // can round the values, and PushPose would take the difference for a move.
    syncedPosition_ = transform().position();
    syncedRotation_ = transform().rotation();
}

void Rigidbody::ApplyPendingMove() {
    // Moves the transform and leaves Bullet alone; PushPose sees the difference and carries it
    // over. The reset below makes each request count once.
    if (pendingPosition_) transform().SetPosition(*pendingPosition_);
    if (pendingRotation_) transform().SetRotation(*pendingRotation_);
    pendingPosition_.reset();
    pendingRotation_.reset();
}

// ---- properties -------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // Bullet takes zero mass as immovable, so zero and negative values become a tiny positive
    // mass.
    mass_ = std::max(mass, 1e-7f);
    if (!body_) return;
    UpdateMass();
    ApplyGravity(world_->gravity());
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    if (body_) ApplyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) ApplyDamping();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (body_) ApplyGravity(world_->gravity());
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // Clears the stored velocities too, so a body created later also starts at rest.
    velocity_ = angularVelocity_ = Vector3(0);
    if (body_) Reinsert();
}

Vector3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // Stored before joining, since CreateBody starts a dynamic body with this value if JoinForPush
    // makes one.
    velocity_ = velocity;
    if (isKinematic_ || !JoinForPush()) return;
    body_->setLinearVelocity(ToBt(velocity));
    body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    angularVelocity_ = velocity;
    if (isKinematic_ || !JoinForPush()) return;
    body_->setAngularVelocity(ToBt(velocity));
    body_->activate(true);
}

// ---- forces -----------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_ || !JoinForPush()) return;
    // Bullet does not wake a sleeping body when a force is applied to it.
    body_->activate(true);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's division: 3 m/s² on a mass of 2 becomes 6
            // N, which accelerates it by 3 again.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f);
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Turns the force from the body's axes to the world's: after a 90° turn about y, local +z
    // pushes along world +x.
    AddForce(transform().rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_ || !JoinForPush()) return;
    body_->activate(true);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration, so the inverse tensor is inverted
            // back. With an inertia of 2 about an axis, 3 rad/s² takes 6 N·m.
            body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t);
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform().rotation() * torque, mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Stored until ApplyPendingMove runs; of several calls before that, the last wins.
    pendingPosition_ = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    pendingRotation_ = rotation;
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic_) return;
    // Without this the body would resume its old motion on waking.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Also restarts Bullet's sleep timer, so the body does not doze off again at once.
    if (body_ && !isKinematic_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

LONGSHOT_REGISTER_TYPE(Rigidbody) {
    type.Base<Component>();
    // Registers the setters, not the members, so these values pass the same clamping and reach a
    // live body.
    type.Setter("mass", &Rigidbody::SetMass);
    type.Setter("drag", &Rigidbody::SetDrag);
    type.Setter("angularDrag", &Rigidbody::SetAngularDrag);
    type.Setter("useGravity", &Rigidbody::SetUseGravity);
    type.Setter("isKinematic", &Rigidbody::SetIsKinematic);
    type.Operation("Sleep", &Rigidbody::Sleep);
    type.Operation("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace engine
