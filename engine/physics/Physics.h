#pragma once
#include <cmath>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Collider;
class Rigidbody;

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};  // unit length, facing the ray's origin
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's attached rigid body, if any
    Ref<Transform> transform;  // the rigid body's when there is one, else the collider's
};

// Queries against the running engine's physics world. Every query first brings Bullet up to
// date with transforms moved since the last one, so a move is seen without a physics step.
//
// A ray that starts inside a convex collider (box, sphere, capsule, character controller) does
// not hit that collider, not even its far side. Mesh and terrain colliders are surfaces: a ray
// hits their triangles from either side. Without a physics world nothing is ever hit.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;

    // The closest hit along the ray within maxDistance; `direction` need not be unit length.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITY, LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = INFINITY, LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // One hit per collider the ray meets (its closest), sorted by distance.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
        LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The closest hit on the segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         LayerMask layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Brings Bullet up to date with moved transforms now; queries and steps do it themselves.
    static void SyncTransforms();
};

}  // namespace engine
