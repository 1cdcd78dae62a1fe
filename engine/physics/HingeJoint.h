#pragma once
#include "engine/physics/Joint.h"

class btHingeConstraint;

namespace engine {

// A hinge about `axis`, for knees and elbows: with useLimits the angle from the rest pose
// stays within [minAngle, maxAngle] degrees.
class HingeJoint final : public Joint {
public:
    bool useLimits = true;
    float minAngle = -90;
    float maxAngle = 0;

    void SetLimits(float min, float max);
    // Degrees turned from the rest pose; 0 while not connected.
    float angle() const;

protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other,
                                             const btTransform& frameInOwn,
                                             const btTransform& frameInOther) override;

private:
    btHingeConstraint* hinge_ = nullptr;
};

}  // namespace engine
