/*
 * Estimates wind drift for the scope by summing 0.01 s pushes, then reduces it to a signed
 * sideways offset.
 */
#include "game/ballistics/WindDrift.h"

#include <cmath>

#include "game/ballistics/BallisticsUtility.h"

namespace game {

engine::Vector3 WindDriftAfter(const engine::Vector3& windSpeedInMetrics, float timeOfFlight) {
    engine::Vector3 drift(0.0f);
    for (float t = 0.0f; t < timeOfFlight; t += 0.01f)
        drift += BallisticsUtility::GetWindVector(windSpeedInMetrics, 0.01f) * t;
    return drift;
}

// Looking along +z, a drift of (1, 0, 0) lies at 90 degrees, keeps its sign and gives 1.
float LateralWindDrift(const engine::Vector3& drift, const engine::Vector3& viewForward) {
    const engine::Vector3 flat(viewForward.x, 0.0f, viewForward.z);
    float angle = engine::math::Angle(drift, flat);
    if (drift.z * flat.x - drift.x * flat.z > 0.0f) angle = -angle;
    const float sine = std::sin(angle * engine::math::Deg2Rad);
    return sine * std::fabs(drift.x) + sine * std::fabs(drift.z);
}

}  // namespace game
