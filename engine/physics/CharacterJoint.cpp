/*
 * Builds Bullet cone-twist constraints from twist and swing limits given in degrees. The base
 * class calls Build each time it connects, and the limits are read only then. SetLimits therefore
 * stores all three and has Rebuild replace a live constraint, while a plain write to a field waits
 * for the next connection.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletGlue.h"

namespace engine {

void CharacterJoint::SetLimits(float twist, float swing1, float swing2) {
    twistLimit = twist;
    swing1Limit = swing1;
    swing2Limit = swing2;
    Rebuild();
}

std::unique_ptr<btTypedConstraint> CharacterJoint::Build(btRigidBody& own, btRigidBody& other,
                                                         const btTransform& frameInOwn,
                                                         const btTransform& frameInOther) {
    // Both frames describe the same world pose when the joint connects, so that pose is the zero
    // of every angle.
    auto cone = std::make_unique<btConeTwistConstraint>(own, other, frameInOwn, frameInOther);
    // Bullet's first swing span turns the twist axis toward the frame's z, the second toward y.
    cone->setLimit(swing2Limit * math::Deg2Rad, swing1Limit * math::Deg2Rad,
                   twistLimit * math::Deg2Rad);
    return cone;
}

LONGSHOT_REGISTER_TYPE(CharacterJoint) {
    type.Base<Joint>();
    type.Field("twistLimit", &CharacterJoint::twistLimit, 0.0f, 180.0f);
    type.Field("swing1Limit", &CharacterJoint::swing1Limit, 0.0f, 180.0f);
    type.Field("swing2Limit", &CharacterJoint::swing2Limit, 0.0f, 180.0f);
}

}  // namespace engine
