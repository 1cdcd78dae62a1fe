#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btDispatcher;

namespace engine {

class Collider;

// Turns the contacts of a physics step into callbacks: OnTriggerEnter, Stay and Exit for a
// trigger touching a collider when either side moves with a rigid body or is a character
// controller, and OnCollisionEnter for two solid colliders when either has a dynamic body.
// Both sides are told, on their own object and, when it is elsewhere, their body's object.
// A collider that leaves the world ends its contacts without an exit.
class ContactEvents {
public:
    // Reads the pairs touching after a step from Bullet's contact manifolds.
    void Collect(btDispatcher& dispatcher);
    // Raises the callbacks for what Collect found; callbacks may change the world freely.
    void Dispatch();
    void Forget(const Collider& collider);

private:
    struct Pair {
        Ref<Collider> a, b;  // a has the lower id
        bool trigger = false;
        ContactPoint contact;  // on a; the normal points from b toward a
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Pair pair;
        Phase phase;
    };
    static bool SameColliders(const Pair& x, const Pair& y);
    static bool Before(const Pair& x, const Pair& y);
    void Raise(const Event& event);

    std::vector<Pair> touching_;
    std::vector<Event> events_;
};

}  // namespace engine
