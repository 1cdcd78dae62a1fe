#pragma once
#include <cstdint>

#include <memory>
#include <vector>
#include "engine/core/EnumNames.h"

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/EnvironmentProperties.h"
#include "game/ballistics/MeasurementUnits.h"

namespace game {

// One kind of cartridge, shared by the rifle, the scope and the flight. Only the metric fields
// are simulated; the display fields serve the authoring tools.
class BulletProperties : public engine::Asset {
public:
    enum class BulletPresets : int32_t {
        PistolSMG9x19mm = 0,
        PistolSMG38ACP = 1,
        PistolSMG40SW = 2,
        PistolSMG45ACP = 3,
        Revolver38Special = 4,
        Revolver357Magnum = 5,
        LongRifle22 = 6,
        Rifle223Rem = 7,
        Rifle762x39Soviet = 8,
        Rifle556NATO = 9,
        SR338Magnum = 10,
        SR762x51NATO = 11,
        SR7mmRemMagnum = 12,
        SR50BMG = 13,
        Custom = 14,
    };

    // Where a level shot along +z is when it passes a distance, for one zero distance.
    struct BulletTrajectoryInfo {
        engine::Vector3 m_position{0.0f};  // x lateral, y relative to the bore line, z the distance
        float m_time = 0.0f;
        float m_givenZeroDistance = 0.0f;    // 0: no zero applied
        float m_calculatedZeroAngle = 0.0f;  // degrees; only in entries with zero distance 0
    };

    // State of the zeroing simulation when it passes the requested distance.
    struct FlatShot {
        engine::Vector3 position{0.0f};
        engine::Vector3 velocity{0.0f};
        float time = 0.0f;
        float forwardSpeedSum = 0.0f;
        int steps = 0;
    };

    static constexpr float DEFAULT_STEPTIME = 0.01f;

    BallisticsUtility::DragGModel DragModel() const { return m_dragModel; }
    float MuzzleVelocity() const { return m_muzzleVelocityInMetric; }
    float Mass() const { return m_massInMetric; }
    float Diameter() const { return m_diameterInMetric; }
    float Length() const { return m_lengthInMetric; }
    float BarrelTwist() const { return m_barrelTwistInMetric; }
    float LifeTime() const { return m_lifeTime; }
    float BallisticCoefficient() const { return m_ballisticCoef; }
    bool UseWind() const { return m_affectedByWind; }
    bool UseAirResistance() const { return m_affectedByAirResistance; }
    bool UseSpinDrift() const { return m_affectedBySpinDrift; }
    bool IsZeroCalculated() const { return m_zeroCalculated; }
    float StepTime() const { return DEFAULT_STEPTIME; }

    // Degrees of the first cached entry for this distance; 0 when there is none.
    float GetZeroAngleAtDistance(float distance) const;
    // fireDirection is ignored: the computation always fires level along +z. Gravity comes
    // from the ballistic system's environment.
    BulletTrajectoryInfo CalculateTrajectoryForDistance(float distance,
                                                        const engine::Vector3& fireDirection,
                                                        float zeroDistance,
                                                        bool dynamicCalculation);
    // The zeroing simulation itself, for a given gravity and zero distance, without the cache.
    FlatShot SimulateFlatShot(float distance, float zeroDistance, float gravity) const;

    BulletPresets m_bulletPreset = BulletPresets::PistolSMG9x19mm;
    BulletPresets m_previousBulletPreset = BulletPresets::PistolSMG9x19mm;
    MeasurementUnits m_measurementUnit = MeasurementUnits::Metric;
    MeasurementUnits m_previousMeasurementUnit = MeasurementUnits::Metric;
    float m_lifeTime = 3.0f;
    BallisticsUtility::DragGModel m_dragModel = BallisticsUtility::DragGModel::G1;
    float m_muzzleVelocity = 500.0f;
    float m_mass = 12.0f;
    float m_diameter = 9.0f;
    float m_length = 30.0f;
    float m_barrelTwist = 254.0f;
    float m_ballisticCoef = 0.295f;
    bool m_affectedByWind = true;
    bool m_affectedByAirResistance = true;
    bool m_affectedBySpinDrift = true;
    float m_muzzleVelocityInMetric = 500.0f;
    float m_massInMetric = 16.0f;
    float m_diameterInMetric = 9.0f;
    float m_lengthInMetric = 29.69f;
    float m_barrelTwistInMetric = 254.0f;
    std::vector<BulletTrajectoryInfo> m_calculatedTrajectoryInfo;
    bool m_zeroCalculated = false;
    bool m_ballisticSimulationFoldout = false;
    int m_horizontalRange = 500;
    int m_verticalRange = 100;
    int m_shootingAngle = 0;
    float m_timeShown = 0.0f;
    std::shared_ptr<EnvironmentProperties> m_environmentProperties;  // authoring preview only

private:
    const BulletTrajectoryInfo* FindCached(float distance, float zeroDistance) const;
};

}  // namespace game

LONGSHOT_ENUM_NAMES(game::BulletProperties::BulletPresets,
                    {"PistolSMG9x19mm", game::BulletProperties::BulletPresets::PistolSMG9x19mm},
                    {"PistolSMG38ACP", game::BulletProperties::BulletPresets::PistolSMG38ACP},
                    {"PistolSMG40SW", game::BulletProperties::BulletPresets::PistolSMG40SW},
                    {"PistolSMG45ACP", game::BulletProperties::BulletPresets::PistolSMG45ACP},
                    {"Revolver38Special", game::BulletProperties::BulletPresets::Revolver38Special},
                    {"Revolver357Magnum", game::BulletProperties::BulletPresets::Revolver357Magnum},
                    {"LongRifle22", game::BulletProperties::BulletPresets::LongRifle22},
                    {"Rifle223Rem", game::BulletProperties::BulletPresets::Rifle223Rem},
                    {"Rifle762x39Soviet", game::BulletProperties::BulletPresets::Rifle762x39Soviet},
                    {"Rifle556NATO", game::BulletProperties::BulletPresets::Rifle556NATO},
                    {"SR338Magnum", game::BulletProperties::BulletPresets::SR338Magnum},
                    {"SR762x51NATO", game::BulletProperties::BulletPresets::SR762x51NATO},
                    {"SR7mmRemMagnum", game::BulletProperties::BulletPresets::SR7mmRemMagnum},
                    {"SR50BMG", game::BulletProperties::BulletPresets::SR50BMG},
                    {"Custom", game::BulletProperties::BulletPresets::Custom});
