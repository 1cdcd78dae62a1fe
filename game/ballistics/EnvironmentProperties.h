#pragma once
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "game/ballistics/MeasurementUnits.h"

namespace game {

// Air and gravity every bullet flies through. Only the metric fields are simulated.
class EnvironmentProperties : public engine::Asset {
public:
    EnvironmentProperties() = default;
    // The ballistic system works on a private copy, so run-time changes never reach the asset.
    EnvironmentProperties(const EnvironmentProperties& other);

    MeasurementUnits MeasurementUnit() const { return m_measurementUnit; }

    MeasurementUnits m_measurementUnit = MeasurementUnits::Metric;
    MeasurementUnits m_previousMeasurementUnit = MeasurementUnits::Metric;
    static constexpr float kDefaultGravity = -9.81f;

    float m_gravity = kDefaultGravity;
    float m_airPressure = 101.325f;
    float m_temperature = 25.0f;
    engine::Vector3 m_windSpeed{0.0f};
    float m_gravityInMetric = kDefaultGravity;
    float m_airPressureInMetric = 101.325f;
    float m_temperatureInMetric = 25.0f;
    engine::Vector3 m_windSpeedInMetric{0.0f};  // km/h per world axis
};

}  // namespace game
