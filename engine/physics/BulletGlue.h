#pragma once
// Conversions and conventions shared by the physics sources; not part of the library's API.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine {

class Collider;

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// A rigid placement; the world poses Bullet holds carry no scale.
struct Pose {
    Vector3 position{0};
    Quaternion rotation = math::Identity();
    friend bool operator==(const Pose&, const Pose&) = default;
};
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}
inline Pose Inverse(const Pose& p) {
    const Quaternion inv = glm::inverse(p.rotation);
    return {inv * -p.position, inv};
}
inline Pose operator*(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}

// What a Bullet object stands for, kept in its user index; the user pointer is the component.
enum BodyRole : int { kColliderObject = 1, kRigidbodyObject = 2 };

// Broadphase groups. Only pairs that can collide or raise a callback are built, so static
// scenery never pairs with other static scenery.
namespace group {
inline constexpr int kStatic = 1;
inline constexpr int kDynamic = 2;
inline constexpr int kKinematic = 4;
inline constexpr int kCharacter = 8;
inline constexpr int kStaticTrigger = 16;
inline constexpr int kBodyTrigger = 32;
inline constexpr int kAll = 63;

constexpr int MaskOf(int g) {
    switch (g) {
        case kStatic:
            return kDynamic | kBodyTrigger;
        case kKinematic:
        case kCharacter:
            return kDynamic | kStaticTrigger | kBodyTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic | kCharacter | kBodyTrigger;
        default:
            return kAll;
    }
}
}  // namespace group

// The collider behind a Bullet object; for a rigid body's compound, its child at `child`.
Collider* ColliderOf(const btCollisionObject& object, int child);

}  // namespace engine
