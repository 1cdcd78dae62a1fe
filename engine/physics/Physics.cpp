#include "engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Which colliders a ray may report, and how a Bullet hit maps back to one.
struct RayFilter {
    LayerMask mask;
    bool hitTriggers;

    bool Accepts(const Collider& c) const {
        return mask.Contains(c.gameObject().layer()) && (hitTriggers || !c.isTrigger());
    }
    bool Accepts(const btBroadphaseProxy& proxy) const {
        const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
        // A body's children are told apart once a child is hit.
        return object.getUserIndex() == kRigidbodyObject ||
               Accepts(*static_cast<const Collider*>(object.getUserPointer()));
    }
    // The collider a hit belongs to, or null when it is filtered out or the ray started inside
    // the convex shape it "hit" at distance 0.
    Collider* HitCollider(const btCollisionWorld::LocalRayResult& r) const {
        Collider* c = ColliderOf(*r.m_collisionObject, ChildIndex(r));
        if (!c || !Accepts(*c)) return nullptr;
        if (r.m_hitFraction <= 0 && c->shape()->isConvex()) return nullptr;
        return c;
    }
    static int ChildIndex(const btCollisionWorld::LocalRayResult& r) {
        if (r.m_collisionObject->getUserIndex() != kRigidbodyObject) return -1;
        // A compound reports its child's index, unless the child is a mesh: then the mesh's
        // own triangle is reported, and the body's first mesh child is taken.
        if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart < 0)
            return r.m_localShapeInfo->m_triangleIndex;
        const auto& compound =
            *static_cast<const btCompoundShape*>(r.m_collisionObject->getCollisionShape());
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (!compound.getChildShape(i)->isConvex()) return i;
        return -1;
    }
    // Turned and normalised in double, so a face's normal keeps the precision of its triangle.
    static Vector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorldSpace) {
        const btVector3& n = r.m_hitNormalLocal;
        glm::dvec3 world(n.x(), n.y(), n.z());
        if (!inWorldSpace) {
            const btMatrix3x3& basis = r.m_collisionObject->getWorldTransform().getBasis();
            for (int row = 0; row < 3; ++row)
                world[row] = double(basis[row].x()) * n.x() + double(basis[row].y()) * n.y() +
                             double(basis[row].z()) * n.z();
        }
        const double length = glm::length(world);
        return length > 0 ? Vector3(world / length) : Vector3(0);
    }
};

// Bullet's GJK cast puts points and normals on round shapes within a tenth of a millimetre; its
// default cast is off by millimetres, which a ricochet's angle would feel.
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

// A box's faces are known exactly: the cast's contact point is only good to a tenth of a
// millimetre, but the face it lies on, and so its normal, is not in doubt. Worked in double.
std::optional<Vector3> BoxFaceNormal(const Collider& collider, const Vector3& point) {
    const auto* box = dynamic_cast<const BoxCollider*>(&collider);
    if (!box || !box->shape()) return std::nullopt;
    const btVector3 half = static_cast<const btBoxShape*>(box->shape())->getHalfExtentsWithMargin();
    const Transform& t = box->transform();
    const glm::dquat rotation(t.rotation());
    const glm::dvec3 centre = glm::dvec3(t.position()) +
                              rotation * (glm::dvec3(box->center()) * glm::dvec3(t.lossyScale()));
    const glm::dvec3 local = glm::conjugate(rotation) * (glm::dvec3(point) - centre);
    int axis = 0;
    double nearest = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const double gap = std::abs(double(half[i]) - std::abs(local[i]));
        if (gap < nearest) {
            nearest = gap;
            axis = i;
        }
    }
    glm::dvec3 normal(0.0);
    normal[axis] = local[axis] < 0 ? -1.0 : 1.0;
    return Vector3(glm::normalize(rotation * normal));
}

struct FoundHit {
    Collider* collider;
    float fraction;
    Vector3 normal;
};

class ClosestRay final : public btCollisionWorld::RayResultCallback {
public:
    explicit ClosestRay(const RayFilter& filter) : filter_(filter) { m_flags = kRayFlags; }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accepts(*proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorldSpace) override {
        Collider* c = filter_.HitCollider(r);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        found = {c, r.m_hitFraction, RayFilter::WorldNormal(r, inWorldSpace)};
        return r.m_hitFraction;
    }
    FoundHit found{nullptr, 1, Vector3(0)};

private:
    const RayFilter& filter_;
};

// Keeps each collider's closest hit; the fraction stays at 1 so every candidate is tested.
class EveryRay final : public btCollisionWorld::RayResultCallback {
public:
    explicit EveryRay(const RayFilter& filter) : filter_(filter) { m_flags = kRayFlags; }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accepts(*proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorldSpace) override {
        Collider* c = filter_.HitCollider(r);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const FoundHit& f) { return f.collider == c; });
        const FoundHit hit{c, r.m_hitFraction, RayFilter::WorldNormal(r, inWorldSpace)};
        if (it == found.end())
            found.push_back(hit);
        else if (hit.fraction < it->fraction)
            *it = hit;
        return m_closestHitFraction;
    }
    std::vector<FoundHit> found;

private:
    const RayFilter& filter_;
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    float length;       // clipped to the world's bounds
};

// Farthest distance along the ray that is still inside the box, or a negative value when the
// ray misses it; rays of unbounded length are cut there to keep Bullet's fractions precise.
float ExitDistance(const Vector3& origin, const Vector3& dir, const btVector3& min,
                   const btVector3& max) {
    float enter = 0, exit = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = min[axis] - 1, hi = max[axis] + 1;
        if (dir[axis] == 0) {
            if (origin[axis] < lo || origin[axis] > hi) return -1;
            continue;
        }
        float t0 = (lo - origin[axis]) / dir[axis], t1 = (hi - origin[axis]) / dir[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    return enter <= exit ? exit : -1;
}

std::optional<Ray> MakeRay(PhysicsWorld& world, const Vector3& origin, const Vector3& direction,
                           float maxDistance) {
    const float magnitude = glm::length(direction);
    if (!(magnitude > 0) || !(maxDistance > 0)) return std::nullopt;
    const Vector3 dir = direction / magnitude;
    btVector3 min, max;
    world.bullet().getBroadphase()->getBroadphaseAabb(min, max);
    const float length = std::min(maxDistance, ExitDistance(origin, dir, min, max));
    if (!(length > 0)) return std::nullopt;
    return Ray{origin, dir, length};
}

RayFilter FilterFor(const PhysicsWorld& world, LayerMask mask, QueryTriggerInteraction triggers) {
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? world.queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    return {mask, hitTriggers};
}

RaycastHit ToHit(const Ray& ray, const FoundHit& found) {
    RaycastHit hit;
    hit.distance = found.fraction * ray.length;
    hit.point = ray.origin + ray.direction * hit.distance;
    hit.normal = BoxFaceNormal(*found.collider, hit.point).value_or(found.normal);
    hit.collider = found.collider;
    Rigidbody* body = found.collider->attachedRigidbody();
    hit.rigidbody = body;
    hit.transform = body ? &body->transform() : &found.collider->transform();
    return hit;
}

void CastInto(PhysicsWorld& world, const Ray& ray, btCollisionWorld::RayResultCallback& callback) {
    world.bullet().rayTest(ToBt(ray.origin), ToBt(ray.origin + ray.direction * ray.length),
                           callback);
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return false;
    world->SyncTransforms();
    const std::optional<Ray> ray = MakeRay(*world, origin, direction, maxDistance);
    if (!ray) return false;
    const RayFilter filter = FilterFor(*world, layerMask, triggers);
    ClosestRay callback(filter);
    CastInto(*world, *ray, callback);
    if (!callback.found.collider) return false;
    hit = ToHit(*ray, callback.found);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return hits;
    world->SyncTransforms();
    const std::optional<Ray> ray = MakeRay(*world, origin, direction, maxDistance);
    if (!ray) return hits;
    const RayFilter filter = FilterFor(*world, layerMask, triggers);
    EveryRay callback(filter);
    CastInto(*world, *ray, callback);
    std::sort(callback.found.begin(), callback.found.end(),
              [](const FoundHit& a, const FoundHit& b) { return a.fraction < b.fraction; });
    hits.reserve(callback.found.size());
    for (const FoundHit& f : callback.found) hits.push_back(ToHit(*ray, f));
    return hits;
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       LayerMask layerMask, QueryTriggerInteraction triggers) {
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

Vector3 Physics::gravity() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity(gravity);
}

bool Physics::queriesHitTriggers() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return !world || world->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->queriesHitTriggers = hit;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SyncTransforms();
}

}  // namespace engine
