/*
 * Gives GLM's types the engine's names, adds a colour type and small inline helpers, and declares
 * the longer functions. Angles passed in or returned are in degrees. The blends in namespace math
 * clamp t to 0..1, except LerpUnclamped. Include this before any GLM header, as the GLM macro
 * below must be set before the first inclusion.
 */
#pragma once
// Vector maths for the whole engine. Axes follow the game's convention: +x right, +y up,
// +z forward; a positive rotation about y turns +z toward +x, about x pitches +z downward.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector3d = glm::dvec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// t is not clamped, unlike in math::Lerp: a t of 2 goes as far past b as a lies before it.
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

namespace math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;
// The smallest normal float, not the rounding step near 1, so it only guards against zero and is
// no comparison tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;

inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};

// With lo above hi the result is hi, since min comes last. NaN passes through.
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Also works with a above b: InverseLerp(10, 0, 7.5) is 0.25. Equal ends give 0 instead of a
// division by zero.
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Lands exactly on target once within maxDelta: steps of 3 from 0 to 10 give 3, 6, 9, 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Shortest difference between two angles in degrees, in [-180, 180].
inline float DeltaAngle(float current, float target) {
    // fmod keeps the sign and stays within one turn, so one correction is enough: 350 to 10 gives
    // -340, then 20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
// Keep a separate velocity for each smoothed value, starting at 0 for a value at rest.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);

inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
// Saves the square root; compare it with a squared limit.
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
Vector3 Normalized(const Vector3& v);  // zero for a vector too short to normalise
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
float Angle(const Vector3& from, const Vector3& to);  // degrees, 0..180
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime);

// Euler angles in degrees, applied z, then x, then y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) {
    return Euler(e.x, e.y, e.z);
}
Vector3 EulerAngles(const Quaternion& q);  // each in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
inline Quaternion Identity() {
    // GLM's constructor takes w first.
    return Quaternion(1, 0, 0, 0);
}

}  // namespace math
}  // namespace engine
