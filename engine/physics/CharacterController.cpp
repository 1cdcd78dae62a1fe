#include "engine/physics/CharacterController.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
constexpr float kTiny = 1e-6f;
constexpr float kProbeOffset = 0.02f;
constexpr float kGrazing = 0.1f;  // below this cosine a surface counts as met at a grazing angle

// The transform a Bullet object belongs to: its collider's, or its rigid body's.
const Transform& OwnerOf(const btCollisionObject& object) {
    if (object.getUserIndex() == kColliderObject)
        return static_cast<const Collider*>(object.getUserPointer())->transform();
    return static_cast<const Rigidbody*>(object.getUserPointer())->transform();
}

bool Within(const Transform* t, const Transform& root) {
    for (; t; t = t->parent())
        if (t == &root) return true;
    return false;
}

// What the mover collides with: every non-trigger object but itself and the colliders it
// carries below it (an animal's hit zones would push it through the ground).
bool Solid(const btBroadphaseProxy& proxy, const btCollisionObject* self) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (object == self || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    return !Within(&OwnerOf(*object), OwnerOf(*self));
}

// The closest surface met, skipping surfaces the mover is leaving or sliding along.
class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          self_(self),
          direction_((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Solid(*proxy, self_); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        const btVector3 normal =
            inWorld ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.dot(direction_) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, inWorld);
    }

private:
    const btCollisionObject* self_;
    btVector3 direction_;
};

class ProbeCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    ProbeCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Solid(*proxy, self_); }

private:
    const btCollisionObject* self_;
};

// The deepest overlap with a solid, as the move that ends it a skin clear of the surface.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject* self, float skin) : self_(self), skin_(skin) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Solid(*proxy, self_); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float distance = point.getDistance();
        if (distance >= deepest) return 0;
        deepest = distance;
        // Bullet's normal points from the second object toward the first.
        const Vector3 normal = FromBt(point.m_normalWorldOnB);
        push = (a->getCollisionObject() == self_ ? normal : -normal) * (skin_ - distance);
        return 0;
    }
    float deepest = -1e-4f;  // shallower overlaps are left alone
    Vector3 push{0};

private:
    const btCollisionObject* self_;
    float skin_;
};

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled()) {
        Log::Warning("CharacterController.Move called on inactive controller \"" +
                     gameObject().name() + "\"");
        return CollisionFlags::None;
    }
    const float dt = Time::deltaTime();
    if (glm::length(motion) < minMoveDistance_) {
        velocity_ = Vector3(0);
        return CollisionFlags::None;
    }
    if (!object()) {  // no physics world: nothing to run into
        transform().SetPosition(transform().position() + motion);
        velocity_ = dt > 0 ? motion / dt : Vector3(0);
        return flags_ = CollisionFlags::None;
    }
    world()->SyncTransforms();
    const Vector3 start = worldPose().position;
    const Vector3 from = Depenetrate(start);
    const float step = motion.x != 0 || motion.z != 0 ? std::max(stepOffset_, 0.0f) : 0.0f;
    Attempt result = TryMove(from, motion, step);
    // Stepping up must not carry the mover onto ground too steep to stand on.
    if (result.climbedSteepGround) result = TryMove(from, motion, 0);
    PlaceObject(result.end);
    const Vector3 moved = result.end - start;
    transform().SetPosition(transform().position() + moved);
    velocity_ = dt > 0 ? moved / dt : Vector3(0);
    return flags_ = result.flags;
}

// Up by the step height (and any upward motion), across, then down by what was not asked for.
CharacterController::Attempt CharacterController::TryMove(const Vector3& from,
                                                          const Vector3& motion, float step) const {
    Attempt attempt;
    Vector3 p = from;
    const float up = std::max(motion.y, 0.0f);
    const float risen = Rise(p, step + up);
    if (risen < up - kTiny) attempt.flags = attempt.flags | CollisionFlags::Above;
    SlideAcross(p, Vector3(motion.x, 0, motion.z), attempt.flags);
    const float drop = std::max(risen - up, 0.0f) + std::max(-motion.y, 0.0f);
    const bool landed = Descend(p, drop, attempt.flags);
    attempt.end = p;
    attempt.climbedSteepGround = step > 0 && !landed && p.y > from.y + up + 1e-4f;
    return attempt;
}

float CharacterController::Rise(Vector3& p, float distance) const {
    if (distance <= kTiny) return 0;
    const std::optional<Hit> hit = Advance(p, Vector3(0, distance, 0));
    return hit ? hit->travel : distance;
}

void CharacterController::SlideAcross(Vector3& p, const Vector3& motion,
                                      CollisionFlags& flags) const {
    Vector3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(remaining);
        const std::optional<Hit> hit = Advance(p, remaining);
        if (!hit) return;
        flags = flags | Classify(hit->normal);
        // A wall takes away the motion into it; a walkable slope turns it uphill.
        Vector3 n = hit->normal;
        if (!Walkable(n)) n = math::Normalized(Vector3(n.x, 0, n.z));
        remaining *= (length - hit->travel) / length;
        remaining -= n * glm::dot(remaining, n);
        if (glm::dot(remaining, motion) <= 0) return;
    }
}

bool CharacterController::Descend(Vector3& p, float distance, CollisionFlags& flags) const {
    Vector3 remaining(0, -distance, 0);
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(remaining);
        const std::optional<Hit> hit = Advance(p, remaining);
        if (!hit) return false;
        // Resting on an edge, the contact's normal leans; the face under it decides.
        const Vector3 n = Walkable(hit->normal) ? hit->normal : FaceUnder(*hit, p);
        flags = flags | Classify(n);
        if (Walkable(n)) return true;
        // Too steep to stand on: slide down along it.
        remaining *= (length - hit->travel) / length;
        remaining -= hit->normal * glm::dot(remaining, hit->normal);
    }
    return false;
}

std::optional<CharacterController::Hit> CharacterController::Advance(Vector3& p,
                                                                     const Vector3& motion) const {
    const float length = glm::length(motion);
    if (length < kTiny) return std::nullopt;
    const Vector3 dir = motion / length;
    // Swept a skin further, so a surface just beyond the motion's end still holds it off.
    std::optional<Hit> hit = Sweep(p, dir * (length + skinWidth_));
    if (!hit) {
        p += motion;
        return std::nullopt;
    }
    // Backing off along the motion by skin / cos keeps the skin measured along the normal.
    const float facing = std::max(-glm::dot(dir, hit->normal), kGrazing);
    hit->travel =
        std::clamp(hit->fraction * (length + skinWidth_) - skinWidth_ / facing, 0.0f, length);
    p += dir * hit->travel;
    return hit;
}

std::optional<CharacterController::Hit> CharacterController::Sweep(const Vector3& from,
                                                                   const Vector3& motion) const {
    const btVector3 a = ToBt(from), b = ToBt(from + motion);
    SweepCallback callback(object(), a, b);
    const btQuaternion upright = btQuaternion::getIdentity();
    world()->bullet().convexSweepTest(static_cast<const btConvexShape*>(shape()),
                                      btTransform(upright, a), btTransform(upright, b), callback);
    if (!callback.hasHit()) return std::nullopt;
    return Hit{callback.m_closestHitFraction, math::Normalized(FromBt(callback.m_hitNormalWorld)),
               FromBt(callback.m_hitPointWorld), 0};
}

// The normal of the surface just beyond a contact point, seen from above.
Vector3 CharacterController::FaceUnder(const Hit& hit, const Vector3& center) const {
    const Vector3 outward =
        math::Normalized(Vector3(hit.point.x - center.x, 0, hit.point.z - center.z));
    const Vector3 probe = hit.point + outward * kProbeOffset;
    const btVector3 from = ToBt(probe + Vector3(0, kProbeOffset, 0));
    const btVector3 to = ToBt(probe - Vector3(0, kProbeOffset, 0));
    ProbeCallback callback(object(), from, to);
    world()->bullet().rayTest(from, to, callback);
    return callback.hasHit() ? math::Normalized(FromBt(callback.m_hitNormalWorld)) : hit.normal;
}

Vector3 CharacterController::Depenetrate(const Vector3& center) const {
    Vector3 p = center;
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        PlaceObject(p);
        OverlapCallback overlap(object(), skinWidth_);
        world()->bullet().contactTest(object(), overlap);
        if (overlap.push == Vector3(0)) break;
        p += overlap.push;
    }
    return p;
}

void CharacterController::PlaceObject(const Vector3& center) const {
    object()->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    world()->bullet().updateSingleAabb(object());
}

bool CharacterController::Walkable(const Vector3& normal) const {
    return normal.y >= std::cos(slopeLimit_ * math::Deg2Rad) - 1e-4f;
}

CollisionFlags CharacterController::Classify(const Vector3& normal) const {
    const float limit = std::cos(slopeLimit_ * math::Deg2Rad) - 1e-4f;
    if (normal.y >= limit) return CollisionFlags::Below;
    if (normal.y <= -limit) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

void CharacterController::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

Collider::Shape CharacterController::BuildShape(const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    const float radius = std::abs(radius_) * std::max(s.x, s.z);
    const float cylinder = std::max(std::abs(height_) * s.y - 2 * radius, 0.0f);
    return {std::make_unique<btCapsuleShape>(radius, cylinder), nullptr};
}

LONGSHOT_REGISTER_TYPE(CharacterController) {
    type.Base<Collider>();
    type.Setter("center", &CharacterController::SetCenter);
    type.Setter("radius", &CharacterController::SetRadius);
    type.Setter("height", &CharacterController::SetHeight);
    type.Setter("slopeLimit", &CharacterController::SetSlopeLimit);
    type.Setter("stepOffset", &CharacterController::SetStepOffset);
    type.Setter("skinWidth", &CharacterController::SetSkinWidth);
    type.Setter("minMoveDistance", &CharacterController::SetMinMoveDistance);
}

}  // namespace engine
