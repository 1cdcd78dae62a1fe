#pragma once
#include "engine/core/Math.h"

namespace game {

// The wind's push on a bullet after a time of flight, as the scope sums it step by step.
engine::Vector3 WindDriftAfter(const engine::Vector3& windSpeedInMetrics, float timeOfFlight);
// The horizontal offset of that push across a view direction (positive to its right).
float LateralWindDrift(const engine::Vector3& drift, const engine::Vector3& viewForward);

}  // namespace game
