/*
 * Copies an environment field by field and registers its fields by name. The copy lets a holder
 * change gravity, air or wind without touching the source object.
 */
#include "game/ballistics/EnvironmentProperties.h"

#include "engine/core/TypeRegistry.h"

namespace game {

// The base is built fresh instead of being copied, so nothing held by the source's Asset part
// carries over. A field added to the class must be added to this list too, or the copy silently
// gets the default value.
EnvironmentProperties::EnvironmentProperties(const EnvironmentProperties& other)
    : engine::Asset(),
      m_measurementUnit(other.m_measurementUnit),
      m_previousMeasurementUnit(other.m_previousMeasurementUnit),
      m_gravity(other.m_gravity),
      m_airPressure(other.m_airPressure),
      m_temperature(other.m_temperature),
      m_windSpeed(other.m_windSpeed),
      m_gravityInMetric(other.m_gravityInMetric),
      m_airPressureInMetric(other.m_airPressureInMetric),
      m_temperatureInMetric(other.m_temperatureInMetric),
      m_windSpeedInMetric(other.m_windSpeedInMetric) {}

// Both the display and the metric fields are registered as separate values; nothing here derives
// one from the other.
LONGSHOT_REGISTER_TYPE(EnvironmentProperties) {
    type.Base<engine::Asset>();
    type.Field("m_measurementUnit", &EnvironmentProperties::m_measurementUnit);
    type.Field("m_previousMeasurementUnit", &EnvironmentProperties::m_previousMeasurementUnit);
    type.Field("m_gravity", &EnvironmentProperties::m_gravity);
    type.Field("m_airPressure", &EnvironmentProperties::m_airPressure);
    type.Field("m_temperature", &EnvironmentProperties::m_temperature);
    type.Field("m_windSpeed", &EnvironmentProperties::m_windSpeed);
    type.Field("m_gravityInMetric", &EnvironmentProperties::m_gravityInMetric);
    type.Field("m_airPressureInMetric", &EnvironmentProperties::m_airPressureInMetric);
    type.Field("m_temperatureInMetric", &EnvironmentProperties::m_temperatureInMetric);
    type.Field("m_windSpeedInMetric", &EnvironmentProperties::m_windSpeedInMetric);
}

}  // namespace game
