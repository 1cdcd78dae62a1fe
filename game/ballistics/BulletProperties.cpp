/*
 * Works out how far a level shot has fallen at a distance and, from that, the angle that zeroes
 * the rifle there. CalculateTrajectoryForDistance looks in m_calculatedTrajectoryInfo, runs
 * SimulateFlatShot on a miss and stores the result. Order matters: a distance has to be computed
 * with zero distance 0 first, because a later run zeroed at that distance reads its angle from the
 * same list.
 */
#include "game/ballistics/BulletProperties.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {
namespace {

constexpr float kDegToRad = 0.01745329f;
constexpr float kRadToDeg = 57.29578f;

// Falls back to the default gravity, so zeroing also works with no system or no environment
// present.
float SystemGravity() {
    const SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    if (!system || !system->GlobalEnvironmentProperties())
        return EnvironmentProperties::kDefaultGravity;
    return system->GlobalEnvironmentProperties()->m_gravityInMetric;
}

}  // namespace

// Takes the first match whatever its zero distance, and entries made for a nonzero one hold angle
// 0, so the entry for zero distance 0 must be stored first. The comparison is exact: pass the very
// value that was stored.
float BulletProperties::GetZeroAngleAtDistance(float distance) const {
    for (const auto& info : m_calculatedTrajectoryInfo)
        if (info.m_position.z == distance) return info.m_calculatedZeroAngle;
    return 0.0f;
}

// The pointer leads into the vector and holds until the next push_back, so the caller copies the
// entry.
const BulletProperties::BulletTrajectoryInfo* BulletProperties::FindCached(
    float distance, float zeroDistance) const {
    for (const auto& info : m_calculatedTrajectoryInfo)
        if (info.m_position.z == distance && info.m_givenZeroDistance == zeroDistance) return &info;
    return nullptr;
}

BulletProperties::FlatShot BulletProperties::SimulateFlatShot(float distance, float zeroDistance,
                                                              float gravity) const {
    FlatShot shot;
    float vy = 0.0f;
    if (zeroDistance != 0.0f) {
        const float a = GetZeroAngleAtDistance(zeroDistance);
        // The stored angle is negative for a drop, so the minus sign turns it into upward speed:
        // -0.1 degrees at 500 m/s gives about 0.87 m/s up. An angle of 0 leaves the shot level.
        if (a != 0.0f)
            vy = -(m_muzzleVelocityInMetric *
                   static_cast<float>(std::sin(static_cast<double>(a * kDegToRad))));
    }
    shot.velocity = engine::Vector3(0.0f, vy, m_muzzleVelocityInMetric);
    const engine::Vector3 gravityStep = BallisticsUtility::GetGravity(gravity, DEFAULT_STEPTIME);
    // The body runs at least once, so time and steps are above zero when the caller divides by
    // them. Without drag, 500 m/s covers 5 m a step, so a distance of 102 m is passed at step 21,
    // at 105 m and 0.21 s.
    do {
        shot.velocity += gravityStep;
        if (m_affectedByAirResistance)
            shot.velocity -= BallisticsUtility::GetDragVector(shot.velocity, m_dragModel,
                                                              m_ballisticCoef, DEFAULT_STEPTIME);
        shot.forwardSpeedSum += shot.velocity.z;
        ++shot.steps;
        const float previousZ = shot.position.z;
        shot.position += shot.velocity * DEFAULT_STEPTIME;
        shot.time += DEFAULT_STEPTIME;
        // A bullet that no longer gains ground would never get there: drag on a falling bullet
        // shrinks its forward speed geometrically, so its range stalls short of the distance.
        if (!(shot.position.z > previousZ)) break;
    } while (!(shot.position.z > distance));
    return shot;
}

BulletProperties::BulletTrajectoryInfo BulletProperties::CalculateTrajectoryForDistance(
    float distance, const engine::Vector3& /*fireDirection*/, float zeroDistance,
    bool dynamicCalculation) {
    if (!dynamicCalculation)
        if (const BulletTrajectoryInfo* cached = FindCached(distance, zeroDistance)) return *cached;

    const FlatShot shot = SimulateFlatShot(distance, zeroDistance, SystemGravity());
    BulletTrajectoryInfo info;
    // Stores the requested distance instead of the overshot z, since the cache lookups compare z
    // for equality.
    info.m_position = engine::Vector3(shot.position.x, shot.position.y, distance);
    info.m_time = shot.time;
    info.m_givenZeroDistance = zeroDistance;
    if (zeroDistance == 0.0f) {
        const float meanForwardSpeed = shot.forwardSpeedSum / static_cast<float>(shot.steps);
        // Time multiplied by mean forward speed is the ground covered. A y of -0.21 over 105 m
        // gives a sine of -0.002, about -0.115 degrees.
        const float sine = shot.position.y / (shot.time * meanForwardSpeed);
        info.m_calculatedZeroAngle =
            static_cast<float>(std::asin(static_cast<double>(sine))) * kRadToDeg;
    }
    // Dynamic results neither read nor fill the cache.
    if (!dynamicCalculation) m_calculatedTrajectoryInfo.push_back(info);
    return info;
}

// The trajectory cache and m_zeroCalculated are not registered; ActivateBullet fills them at run
// time.
LONGSHOT_REGISTER_TYPE(BulletProperties) {
    using B = BulletProperties;
    type.Base<engine::Asset>();
    type.Field("m_bulletPreset", &B::m_bulletPreset);
    type.Field("m_previousBulletPreset", &B::m_previousBulletPreset);
    type.Field("m_measurementUnit", &B::m_measurementUnit);
    type.Field("m_previousMeasurementUnit", &B::m_previousMeasurementUnit);
    type.Field("m_lifeTime", &B::m_lifeTime);
    type.Field("m_dragModel", &B::m_dragModel);
    type.Field("m_muzzleVelocity", &B::m_muzzleVelocity);
    type.Field("m_mass", &B::m_mass);
    type.Field("m_diameter", &B::m_diameter);
    type.Field("m_length", &B::m_length);
    type.Field("m_barrelTwist", &B::m_barrelTwist);
    type.Field("m_ballisticCoef", &B::m_ballisticCoef);
    type.Field("m_affectedByWind", &B::m_affectedByWind);
    type.Field("m_affectedByAirResistance", &B::m_affectedByAirResistance);
    type.Field("m_affectedBySpinDrift", &B::m_affectedBySpinDrift);
    type.Field("m_muzzleVelocityInMetric", &B::m_muzzleVelocityInMetric);
    type.Field("m_massInMetric", &B::m_massInMetric);
    type.Field("m_diameterInMetric", &B::m_diameterInMetric);
    type.Field("m_lengthInMetric", &B::m_lengthInMetric);
    type.Field("m_barrelTwistInMetric", &B::m_barrelTwistInMetric);
    type.Field("m_ballisticSimulationFoldout", &B::m_ballisticSimulationFoldout);
    type.Field("m_horizontalRange", &B::m_horizontalRange);
    type.Field("m_verticalRange", &B::m_verticalRange);
    type.Field("m_shootingAngle", &B::m_shootingAngle);
    type.Field("m_timeShown", &B::m_timeShown);
    type.Field("m_environmentProperties", &B::m_environmentProperties);
}

}  // namespace game
