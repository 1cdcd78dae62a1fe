/*
 * Smooths values over time, measures angles, and builds, splits and blends rotations. The
 * functions keep no state; SmoothDamp's velocity belongs to the caller, who passes it back on the
 * next step. Normalized turns vectors too short to give a direction into zero. Euler and
 * EulerAngles are inverses and must keep the same rotation order.
 */
#include "engine/core/Math.h"

namespace engine::math {

// A critically damped spring, stepped once. From 0 toward 10 at rest, with smoothTime 1 and
// deltaTime 0.5, x is 1, exp about 0.368, and the result about 2.63 with velocity 7.37.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The speed cap works by pulling the goal nearer; originalTo keeps the real one for the
    // overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

Vector3 Normalized(const Vector3& v) {
    const float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 d = target - current;
    const float m = glm::length(d);
    if (m <= maxDistance || m == 0.0f) return target;
    return current + d / m * maxDistance;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    const float sqr = glm::dot(n, n);
    if (sqr < Epsilon) return v;
    // n need not be unit length, because the dot product is divided by its squared length: (1, 2,
    // 3) with n (0, 2, 0) gives (1, 0, 3).
    return v - n * (glm::dot(v, n) / sqr);
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float a = Angle(from, to);
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, Normalized(axis));
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 rounds to 360 in float, outside [0, 360).
    return a >= 360.0f ? 0.0f : a;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz. Worked in double, with x from atan2 rather than
    // asin, so that pitches close to a quarter turn keep y and z apart: only an exact lock
    // folds z into y.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    // Column-major: m[col][row]. Row 1 is (cos x sin z, cos x cos z, -sin x).
    const double sx = -m[2][1];
    // Never negative, so x stays within a quarter turn: Euler(120, 0, 0) comes back as about (60,
    // 180, 180), the same rotation.
    const double cx = std::hypot(m[0][1], m[1][1]);
    const double x = std::atan2(sx, cx);
    double y, z;
    if (cx > 1e-9) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With z set to 0 the first column is (cos y, 0, -sin y).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0;
    }
    const auto degrees = [](double radians) {
        return Wrap360(static_cast<float>(radians * Rad2Deg));
    };
    return {degrees(x), degrees(y), degrees(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (SqrMagnitude(f) < 1e-10f) return Identity();
    Vector3 r = glm::cross(up, f);
    // Here up is parallel to f, or zero, and gives no right vector, so an axis that is not
    // parallel to f stands in.
    if (SqrMagnitude(r) < 1e-10f) r = glm::cross(std::fabs(f.y) < 0.99f ? Up : Right, f);
    r = Normalized(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(Normalized(from), Normalized(to));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence fabs.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // acos is imprecise near 1, so angles below about 0.16 degrees count as 0, and RotateTowards
    // then returns its goal.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine::math
