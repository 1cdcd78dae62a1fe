#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class ContactEvents;

// The engine's one Bullet world. Colliders and rigid bodies join it when they are enabled and
// leave it when they are disabled or destroyed; each fixed step advances it by the fixed delta
// time and then raises the trigger and collision callbacks of that step. Components enabled
// before the module was added stay out of it.
class PhysicsWorld final : public EngineModule {
public:
    static constexpr ModulePhase kPhase = ModulePhase::Physics;
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world, or null when it has none.
    static PhysicsWorld* Current();

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    bool queriesHitTriggers = true;

    // Pushes transforms moved since the last sync into Bullet. Costs one comparison when no
    // transform anywhere has changed, so it runs before every query.
    void SyncTransforms();

    void FixedStep(float dt) override;
    // Takes the scene's objects out in one pass, before the scene destroys them one by one.
    void SceneUnloading(Scene& scene) override;

    btDiscreteDynamicsWorld& bullet() { return *world_; }

    // Membership, kept by the components themselves.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    // Makes the body's constraints again: Bullet's solver keeps a body's old motion type in a
    // constraint made before the body changed it.
    void ReconnectJoints(Rigidbody& body);
    // Builds the collider's shape again after a change of its size or trigger flag.
    void Replace(Collider& collider);

private:
    void Place(Collider& collider);
    void Unplace(Collider& collider);
    void AddOwnObject(Collider& collider);
    Rigidbody* NearestBody(const Collider& collider) const;
    void SyncCollider(Collider& collider);
    void ApplyPendingMoves();
    void WriteBackBodies();

    // Members with their transforms side by side, so the sync scan reads one array.
    template <class T>
    struct Registry {
        std::vector<T*> items;
        std::vector<Transform*> transforms;
        void Add(T& item) {
            item.worldIndex_ = items.size();
            items.push_back(&item);
            transforms.push_back(&item.transform());
        }
        void Remove(T& item) {
            const size_t i = item.worldIndex_;
            items[i] = items.back();
            transforms[i] = transforms.back();
            items[i]->worldIndex_ = i;
            items.pop_back();
            transforms.pop_back();
        }
        // Appends the members whose transform changed since the flags were cleared.
        void CollectMoved(std::vector<T*>& out) const {
            for (size_t i = 0; i < transforms.size(); ++i)
                if (transforms[i]->hasChanged) out.push_back(items[i]);
        }
    };

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<ContactEvents> contacts_;
    Registry<Collider> colliders_;
    Registry<Rigidbody> bodies_;
    std::vector<Joint*> joints_;
    std::vector<Collider*> movedColliders_;
    std::vector<Rigidbody*> movedBodies_;
    Vector3 gravity_{0, -9.81f, 0};
    uint64_t syncedChanges_ = ~uint64_t{0};
};

}  // namespace engine
