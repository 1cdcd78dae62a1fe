/*
 * Computes the changes in velocity, position and energy that a bullet undergoes in one time step.
 * The functions keep no state: the caller owns the velocity, energy and previous drift and passes
 * them in again each step. Drag goes from speed to retardation to a vector, while energy and
 * velocity are kept in agreement by UpdateKEAndVelocity.
 */
#include "game/ballistics/BallisticsUtility.h"

#include <algorithm>
#include <cmath>

#include "game/ballistics/ConversionConstants.h"
#include "game/ballistics/DragTables.h"

namespace game {

using engine::Vector3;
using CC = ConversionConstants;

double BallisticsUtility::GetRetardation(double velocityFPS, double ballisticCoef,
                                         DragGModel gModel) {
    const auto table = DragTable(gModel);
    if (table.empty()) return 0.0;
    // Finds the first band whose upper limit is not below the speed, which needs the table sorted
    // by upTo.
    const auto band = std::ranges::lower_bound(table, velocityFPS, {}, &DragBand::upTo);
    // Written as negated comparisons so that NaN is rejected too, before the band is dereferenced.
    if (!(velocityFPS > 0.0) || !(velocityFPS < 100000.0)) return 0.0;
    // A coefficient of exactly 1 is the authored way to switch drag off.
    if (ballisticCoef == 1.0) return 0.0;
    // The power law gives ft/s lost per second; the last division turns it into metres.
    return band->a * std::pow(velocityFPS, band->m) / ballisticCoef /
           static_cast<double>(CC::s_meterToFeet);
}

Vector3 BallisticsUtility::GetDragVector(const Vector3& currentVelocity, DragGModel gModel,
                                         float ballisticCoef, float delta) {
    const float speed = glm::length(currentVelocity);
    const float fps = speed * CC::s_meterToFeet;
    const auto r = static_cast<float>(GetRetardation(fps, ballisticCoef, gModel));
    // Points along the flight, so the caller subtracts it. At zero speed the retardation is 0.
    return engine::math::Normalized(currentVelocity) * r * delta;
}

Vector3 BallisticsUtility::GetGravity(float gravityAcceleration, float delta) {
    return {0.0f, gravityAcceleration * delta, 0.0f};
}

Vector3 BallisticsUtility::GetWindVector(const Vector3& windSpeedInMetrics, float delta) {
    return windSpeedInMetrics * 0.1f * CC::s_kmhToMS * delta;
}

float BallisticsUtility::GetKineticEnergy(const Vector3& velocity, float massInMetric) {
    const float speed = glm::length(velocity);
    // The 0.001 turns grams into kilograms: 10 g at 800 m/s gives 3200 J.
    return speed * speed * 0.5f * massInMetric * 0.001f;
}

void BallisticsUtility::UpdateKEAndVelocity(Vector3& velocity, float& kineticEnergy, float mass,
                                            float newKE) {
    // Inverts GetKineticEnergy; an energy of zero or less gives speed 0 and avoids the root of a
    // negative number.
    const float speed = newKE > 0.0f ? std::sqrt(newKE / (mass * 0.5f * 0.001f)) : 0.0f;
    // The clamp only shortens, so a higher newKE does not speed the bullet up; the energy is then
    // recomputed from the actual velocity.
    velocity = ClampMagnitude(velocity, speed);
    kineticEnergy = GetKineticEnergy(velocity, mass);
}

double BallisticsUtility::GetStability(float bulletLengthInMetrics, float bulletDiameterInMetrics,
                                       float barrelTwistInMetrics, float bulletMassInMetrics,
                                       float muzzleVelocityInMetrics, float airPressureInMetrics,
                                       float temperatureInMetrics) {
    // Miller twist rule, in grains, inches and ft/s.
    const double m = bulletMassInMetrics * CC::s_gramToGrain;
    const double d = bulletDiameterInMetrics * CC::s_mmToInch;
    const double length = bulletLengthInMetrics * CC::s_mmToInch;
    const double twist = barrelTwistInMetrics * CC::s_mmToInch;
    const double l = length / d;
    const double t = twist / d;
    const double v = muzzleVelocityInMetrics * CC::s_meterToFeet;
    double sg = 30.0 * m / (t * t * d * d * d * l * (1.0 + l * l));
    sg *= std::pow(v / 2800.0, 1.0 / 3.0);
    // Air correction, equal to 1 at 15 degrees Celsius and 101.325 kPa; the velocity correction
    // above is 1 at 2800 ft/s.
    sg *= ((temperatureInMetrics + 273.15) / 288.15) * (101.325 / airPressureInMetrics);
    return sg;
}

Vector3 BallisticsUtility::GetSpinDrift(Vector3& previousDrift, double stabilityFactor, float delta,
                                        float t) {
    const auto drift =
        static_cast<float>((stabilityFactor + 1.2) * 1.02 * std::pow(static_cast<double>(t), 1.09));
    const Vector3 current(drift, 0.0f, 0.0f);
    const Vector3 increment = (current - previousDrift) * delta;
    // The next call measures its increment from here, so a bullet must keep passing the same
    // variable.
    previousDrift = current;
    return increment;
}

Vector3 BallisticsUtility::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqr = glm::dot(v, v);
    // Also returns a zero vector here, which keeps the division below from dividing by zero.
    if (sqr <= maxLength * maxLength) return v;
    const float length = std::sqrt(sqr);
    return v / length * maxLength;
}

}  // namespace game
