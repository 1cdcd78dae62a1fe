#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// A ball joint with limits, for shoulders, hips and necks: the object may twist about `axis`
// within ±twistLimit degrees and swing the axis away from its rest direction within a cone of
// swing1Limit (toward the local y axis) by swing2Limit (toward z) degrees.
class CharacterJoint final : public Joint {
public:
    float twistLimit = 20;
    float swing1Limit = 30;
    float swing2Limit = 30;

    void SetLimits(float twist, float swing1, float swing2);

protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other,
                                             const btTransform& frameInOwn,
                                             const btTransform& frameInOther) override;
};

}  // namespace engine
