#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class PhysicsWorld;

// A constraint between the rigid body on its object and the connected body (the world when
// none), at `anchor` in the object's local space, turning about `axis` (also local). It holds
// while both bodies are in the world and is taken down when either leaves. It is made again when
// either body turns kinematic or dynamic; the bodies' relative pose when it is made is its rest
// pose, and `anchor` and `axis` are read then. Collisions
// between the two bodies are off unless `enableCollision` is set.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    // Makes the constraint again, to the new body.
    void SetConnectedBody(Ref<Rigidbody> body);
    Vector3 anchor{0};
    Vector3 axis{1, 0, 0};
    bool enableCollision = false;

    // Whether the constraint is in the world now.
    bool connected() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    bool TakesFrameSteps() const override { return false; }

protected:
    // The constraint for the two bodies, given the joint's frame in each of them. The frame's
    // x axis is `axis`.
    virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other,
                                                     const btTransform& frameInOwn,
                                                     const btTransform& frameInOther) = 0;
    // Makes the constraint again after a change of its limits.
    void Rebuild();

private:
    friend class PhysicsWorld;
    void Connect();
    void Disconnect();
    bool Uses(const Rigidbody& body) const;

    Ref<Rigidbody> connectedBody_;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    const Rigidbody* own_ = nullptr;
    const Rigidbody* other_ = nullptr;
};

}  // namespace engine
