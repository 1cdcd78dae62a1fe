#pragma once
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btVector3;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// A body moved by the physics world in fixed steps. Its shape is made of the non-trigger
// colliders on its object and below it (down to the next body); its origin is the transform's
// position. A kinematic body is not moved by the world: it follows its transform, and pushes
// dynamic bodies out of its way. Forces and impulses act only on dynamic bodies.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Damping of the velocity: without other forces it decays as e^(-drag · t).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    // A body that stops being kinematic starts at rest.
    void SetIsKinematic(bool kinematic);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& velocity);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Moves the body there at the next fixed step; a kinematic body pushes what is in the way.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    bool TakesFrameSteps() const override { return false; }

private:
    friend class PhysicsWorld;
    friend class ContactEvents;
    friend class Joint;
    friend Collider* ColliderOf(const btCollisionObject& object, int child);

    bool JoinForPush();
    void CreateBody(const Vector3& gravity);
    void DestroyBody();
    int filterGroup() const;
    void AddChild(Collider& collider);
    void RemoveChild(Collider& collider);
    void MoveChild(Collider& collider);
    void PushPose();
    bool movedByWorld() const;
    void PullPose();
    void UpdateMass();
    btVector3 Inertia() const;
    void ApplyMotionType();
    void ApplyGravity(const Vector3& gravity);
    void ApplyDamping();
    void Reinsert();
    void ApplyPendingMove();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    std::optional<Vector3> pendingPosition_;
    std::optional<Quaternion> pendingRotation_;

    PhysicsWorld* world_ = nullptr;
    size_t worldIndex_ = 0;
    // Declared in this order so the body goes before the compound it is made of.
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> children_;  // in the compound's child order
    std::vector<Collider*> triggers_;  // attached triggers, which keep objects of their own
    Vector3 syncedPosition_{NAN};
    Quaternion syncedRotation_ = math::Identity();
};

}  // namespace engine
