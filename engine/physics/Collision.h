#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};     // points from the other collider toward the one receiving the callback
    float separation = 0;  // negative while the colliders overlap
};

// What OnCollisionEnter tells a component about the other side of a new contact.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // null for a static collider
    Ref<Transform> transform;  // the rigid body's when there is one, else the collider's
    Ref<GameObject> gameObject;
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
