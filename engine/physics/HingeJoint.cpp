/*
 * Makes a Bullet hinge about the joint's axis and reads its angle back in degrees. Build runs each
 * time the base class connects and notes the new constraint in hinge_, a plain pointer; the base
 * class owns the constraint and destroys it on disconnecting.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletGlue.h"

namespace engine {

namespace {

// Bullet turns a hinge about its frames' z axis; the joint's axis is the frame's x.
const btTransform& HingeOnX() {
    // A quarter turn about y carries z onto x. Multiplied on the right, it acts within each joint
    // frame.
    static const btTransform turn(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    return turn;
}

}  // namespace

void HingeJoint::SetLimits(float min, float max) {
    minAngle = min;
    maxAngle = max;
    Rebuild();
}

float HingeJoint::angle() const {
    // hinge_ keeps its old value after a disconnect, so connected() has to be tested before it is
    // followed.
    return connected() && hinge_ ? hinge_->getHingeAngle() * math::Rad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& own, btRigidBody& other,
                                                     const btTransform& frameInOwn,
                                                     const btTransform& frameInOther) {
    auto hinge = std::make_unique<btHingeConstraint>(own, other, frameInOwn * HingeOnX(),
                                                     frameInOther * HingeOnX());
    if (useLimits) hinge->setLimit(minAngle * math::Deg2Rad, maxAngle * math::Deg2Rad);
    hinge_ = hinge.get();
    return hinge;
}

LONGSHOT_REGISTER_TYPE(HingeJoint) {
    type.Base<Joint>();
    type.Field("useLimits", &HingeJoint::useLimits);
    type.Field("minAngle", &HingeJoint::minAngle, -180.0f, 180.0f);
    type.Field("maxAngle", &HingeJoint::maxAngle, -180.0f, 180.0f);
}

}  // namespace engine
