/*
 * Keeps a Bullet world matched to the engine's colliders, rigid bodies and joints. Adding a
 * component registers it and builds its Bullet side: a solid collider under a body joins that
 * body's compound, while triggers, characters and scenery get a collision object of their own. A
 * fixed step carries moves and changed transforms into Bullet, simulates, writes body poses back,
 * and then raises contact callbacks. Each component's world_ pointer records membership, so adding
 * or removing it twice does nothing.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Queries ask for the world many times a frame; the module lookup is cached per engine.
struct CurrentWorld {
    const Engine* engine = nullptr;
    PhysicsWorld* world = nullptr;
};
// A world of null is cached as well, because only the engine pointer is compared. The constructor
// and destructor therefore clear the entry, or a lookup made before this module existed would keep
// answering null.
CurrentWorld gCurrent;

// Counts ancestors: a root gives 0, its grandchild 2.
int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

// Bullet's world keeps plain pointers to the dispatcher, broadphase, solver and configuration, so
// all four must outlive world_.
PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      contacts_(std::make_unique<ContactEvents>()) {
    world_->setGravity(ToBt(gravity_));
    // Static scenery keeps its boxes until it moves; only moving bodies are refitted per step.
    world_->setForceUpdateAllAabbs(false);
    gCurrent = {};
}

// Joints go first because a constraint must not outlast its bodies. Colliders go before bodies so
// that removing a body finds none to place again as scenery. Each Remove shortens its list, which
// ends the loops.
PhysicsWorld::~PhysicsWorld() {
    while (!joints_.empty()) Remove(*joints_.back());
    while (!colliders_.items.empty()) Remove(*colliders_.items.back());
    while (!bodies_.items.empty()) Remove(*bodies_.items.back());
    gCurrent = {};
}

PhysicsWorld* PhysicsWorld::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    const Engine& engine = Engine::Current();
    if (gCurrent.engine != &engine) gCurrent = {&engine, engine.GetModule<PhysicsWorld>()};
    return gCurrent.world;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    // Bullet's setGravity reaches only bodies that are awake, so each registered body is handed
    // the new value too.
    for (Rigidbody* body : bodies_.items) body->ApplyGravity(gravity);
}

// ---- membership -------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    if (collider.world_) return;
    collider.world_ = this;
    // Registered even if Place then gets no shape, so a later Replace can still build one.
    colliders_.Add(collider);
    Place(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.world_ != this) return;
    Unplace(collider);
    contacts_->Forget(collider);
    colliders_.Remove(collider);
    collider.world_ = nullptr;
}

// Rebuilds only the Bullet side. The collider stays registered and its recorded contacts are not
// forgotten, unlike a Remove followed by an Add.
void PhysicsWorld::Replace(Collider& collider) {
    Unplace(collider);
    Place(collider);
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.world_) return;
    // Must be set before the search below, since NearestBody passes over bodies that are not in
    // this world.
    body.world_ = this;
    bodies_.Add(body);
    body.CreateBody(gravity_);
    // Colliders already in the world below it now move with it.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>())
        if (c->world_ == this && !c->isCharacter() && c->attached_ != &body &&
            NearestBody(*c) == &body)
            Replace(*c);
    // A joint may have been added before the body it needs, so each one tries again now.
    for (Joint* joint : joints_) joint->Connect();
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (body.world_ != this) return;
    // A constraint must leave before either of its bodies.
    for (Joint* joint : joints_)
        if (joint->Uses(body)) joint->Disconnect();
    // Copied because Unplace takes colliders off the body's own lists while the loop runs.
    std::vector<Collider*> released = body.children_;
    released.insert(released.end(), body.triggers_.begin(), body.triggers_.end());
    for (Collider* c : released) Unplace(*c);
    body.DestroyBody();
    bodies_.Remove(body);
    body.world_ = nullptr;
    // Placed only once world_ is null, so NearestBody skips this body: a collider moves to the
    // next body up the hierarchy, or becomes scenery when there is none.
    for (Collider* c : released) Place(*c);
}

void PhysicsWorld::Add(Joint& joint) {
    if (joint.world_) return;
    joint.world_ = this;
    joints_.push_back(&joint);
    joint.Connect();
}

void PhysicsWorld::Remove(Joint& joint) {
    if (joint.world_ != this) return;
    joint.Disconnect();
    std::erase(joints_, &joint);
    joint.world_ = nullptr;
}

void PhysicsWorld::ReconnectJoints(Rigidbody& body) {
    for (Joint* joint : joints_) {
        if (!joint->Uses(body)) continue;
        joint->Disconnect();
        joint->Connect();
    }
}

// Starts at the collider's own object and climbs, so the closest body wins; null means no body in
// this world carries it.
Rigidbody* PhysicsWorld::NearestBody(const Collider& collider) const {
    for (Transform* t = &collider.transform(); t; t = t->parent())
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
            body && body->world_ == this)
            return body;
    return nullptr;
}

void PhysicsWorld::Place(Collider& collider) {
    const Vector3 scale = collider.transform().lossyScale();
    Collider::Shape built = collider.BuildShape(scale);
    // Recorded even when no shape was made, so SyncCollider tries again only after the scale
    // changes.
    collider.builtScale_ = scale;
    if (!built.shape) return;
    collider.shapeData_ = std::move(built.data);
    collider.shape_ = std::move(built.shape);
    // Triggers remember their body as well, though they keep a separate object instead of joining
    // the compound.
    collider.attached_ = collider.isCharacter() ? nullptr : NearestBody(collider);
    if (collider.attached_ && !collider.isTrigger_)
        collider.attached_->AddChild(collider);
    else
        AddOwnObject(collider);
}

void PhysicsWorld::AddOwnObject(Collider& collider) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape_.get());
    object->setUserPointer(&collider);
    object->setUserIndex(kColliderObject);
    object->setFriction(0.6f);
    int filter = group::kStatic;
    // Asleep, scenery is skipped by the per-step refit of every awake object's box.
    object->setActivationState(ISLAND_SLEEPING);
    if (collider.isTrigger_ || collider.isCharacter()) {
        // Kept awake so the pairs they report are refreshed every step.
        object->setCollisionFlags(
            btCollisionObject::CF_KINEMATIC_OBJECT |
            (collider.isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        object->setActivationState(DISABLE_DEACTIVATION);
        filter = collider.isCharacter() ? group::kCharacter
                 : collider.attached_   ? group::kBodyTrigger
                                        : group::kStaticTrigger;
    }
    const Pose pose = collider.worldPose();
    // Set before the object is added, because adding computes its broadphase box and sleeping
    // scenery gets no refit during steps.
    object->setWorldTransform(ToBt(pose));
    collider.syncedPosition_ = pose.position;
    collider.syncedRotation_ = pose.rotation;
    world_->addCollisionObject(object.get(), filter, group::MaskOf(filter));
    collider.object_ = std::move(object);
    if (collider.attached_) collider.attached_->triggers_.push_back(&collider);
}

// The compound or collision object lets go of the shape before it is freed, and the data the shape
// points into goes last. A collider with nothing placed passes through unharmed.
void PhysicsWorld::Unplace(Collider& collider) {
    if (Rigidbody* body = collider.attached_) {
        if (collider.inCompound_)
            body->RemoveChild(collider);
        else
            std::erase(body->triggers_, &collider);
    }
    if (collider.object_) {
        world_->removeCollisionObject(collider.object_.get());
        collider.object_.reset();
    }
    collider.attached_ = nullptr;
    collider.shape_.reset();
    collider.shapeData_.reset();
}

// Both lists are copied first because Remove edits the originals. Colliders leave before bodies,
// so they are not placed again when their body goes.
void PhysicsWorld::SceneUnloading(Scene& scene) {
    std::vector<Collider*> colliders;
    for (Collider* c : colliders_.items)
        if (c->gameObject().scene() == &scene) colliders.push_back(c);
    for (Collider* c : colliders) Remove(*c);
    std::vector<Rigidbody*> bodies;
    for (Rigidbody* b : bodies_.items)
        if (b->gameObject().scene() == &scene) bodies.push_back(b);
    for (Rigidbody* b : bodies) Remove(*b);
}

// ---- transforms and steps ---------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    const uint64_t changes = Transform::changeCount();
    // No transform has changed anywhere since the last sync, so repeated queries cost one
    // comparison.
    if (changes == syncedChanges_) return;
    movedBodies_.clear();
    movedColliders_.clear();
    bodies_.CollectMoved(movedBodies_);
    colliders_.CollectMoved(movedColliders_);
    for (Rigidbody* body : movedBodies_) body->PushPose();
    for (Collider* c : movedColliders_) SyncCollider(*c);
    // A body and its collider may share a transform, so flags are cleared only after both.
    for (Rigidbody* body : movedBodies_) body->transform().hasChanged = false;
    for (Collider* c : movedColliders_) c->transform().hasChanged = false;
    syncedChanges_ = changes;
}

void PhysicsWorld::SyncCollider(Collider& collider) {
    // Scale is built into the shape, so going from 1 to 2 needs a new shape, not just a new pose.
    if (collider.transform().lossyScale() != collider.builtScale_) {
        Replace(collider);
        return;
    }
    if (collider.inCompound_) {
        // On its body's own object the shape never moves within the compound: the body's pose
        // carries it.
        if (&collider.transform() != &collider.attached_->transform())
            collider.attached_->MoveChild(collider);
        return;
    }
    if (!collider.object_) return;
    const Pose pose = collider.worldPose();
    if (pose.position == collider.syncedPosition_ && pose.rotation == collider.syncedRotation_)
        return;
    collider.object_->setWorldTransform(ToBt(pose));
    collider.syncedPosition_ = pose.position;
    collider.syncedRotation_ = pose.rotation;
    // Needed because forced box updates are off: without it, queries would still look for moved
    // scenery at its old place.
    world_->updateSingleAabb(collider.object_.get());
}

void PhysicsWorld::FixedStep(float dt) {
    ApplyPendingMoves();
    SyncTransforms();
    // With 0 substeps Bullet advances by exactly dt in a single step, so 0.02 moves the world 0.02
    // seconds with no remainder carried over.
    world_->stepSimulation(dt, 0, dt);
    WriteBackBodies();
    // Runs after the write-back so callbacks see the new poses, and finishes reading Bullet's
    // manifolds before any callback can change the world.
    contacts_->Collect(*dispatcher_);
    contacts_->Dispatch();
}

void PhysicsWorld::ApplyPendingMoves() {
    for (Rigidbody* body : bodies_.items) body->ApplyPendingMove();
}

// Parents first: a body written after its child would drag the child off its own pose.
void PhysicsWorld::WriteBackBodies() {
    std::vector<std::pair<int, Rigidbody*>> moving;
    for (Rigidbody* body : bodies_.items)
        if (body->movedByWorld()) moving.emplace_back(Depth(body->transform()), body);
    // For bodies at depths 4 and 1, the one at 1 is written first, and the deeper one then sets
    // its own pose over whatever it inherited.
    std::stable_sort(moving.begin(), moving.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, body] : moving) body->PullPose();
}

}  // namespace engine
