#pragma once
#include <cstdint>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

namespace game {

// Per-step ballistic math shared by the flight, zeroing and the range-card tool. All inputs
// are metric; vectors are single precision, retardation and stability double precision.
class BallisticsUtility {
public:
    enum class DragGModel : int32_t { G1 = 0, G2 = 1, G5 = 2, G6 = 3, G7 = 4, G8 = 5 };

    static double GetRetardation(double velocityFPS, double ballisticCoef, DragGModel gModel);
    static engine::Vector3 GetDragVector(const engine::Vector3& currentVelocity, DragGModel gModel,
                                         float ballisticCoef, float delta);
    static engine::Vector3 GetGravity(float gravityAcceleration, float delta);
    static engine::Vector3 GetWindVector(const engine::Vector3& windSpeedInMetrics, float delta);
    static float GetKineticEnergy(const engine::Vector3& velocity, float massInMetric);
    static void UpdateKEAndVelocity(engine::Vector3& velocity, float& kineticEnergy, float mass,
                                    float newKE);
    static double GetStability(float bulletLengthInMetrics, float bulletDiameterInMetrics,
                               float barrelTwistInMetrics, float bulletMassInMetrics,
                               float muzzleVelocityInMetrics, float airPressureInMetrics,
                               float temperatureInMetrics);
    static engine::Vector3 GetSpinDrift(engine::Vector3& previousDrift, double stabilityFactor,
                                        float delta, float t);

    // Shortens a vector to maxLength without changing its direction; shorter ones are kept.
    static engine::Vector3 ClampMagnitude(const engine::Vector3& v, float maxLength);
};

}  // namespace game

LONGSHOT_ENUM_NAMES(game::BallisticsUtility::DragGModel,
                    {"G1", game::BallisticsUtility::DragGModel::G1},
                    {"G2", game::BallisticsUtility::DragGModel::G2},
                    {"G5", game::BallisticsUtility::DragGModel::G5},
                    {"G6", game::BallisticsUtility::DragGModel::G6},
                    {"G7", game::BallisticsUtility::DragGModel::G7},
                    {"G8", game::BallisticsUtility::DragGModel::G8});
