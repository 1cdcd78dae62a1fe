#include "engine/core/Math.h"

namespace engine::math {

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
    return v - n * (glm::dot(v, n) / sqr);
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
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
    return a >= 360.0f ? 0.0f : a;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Column-major: m[col][row]. Row 1, column 2 is -sin(x).
    const float sx = -Clamp(m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (SqrMagnitude(f) < 1e-10f) return Identity();
    Vector3 r = glm::cross(up, f);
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
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine::math
