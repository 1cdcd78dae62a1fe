/*
 * Describes BallisticSurface to the type registry, pairing a text key with each data member so
 * that generic code can reach the fields by name.
 */
#include "game/ballistics/BallisticSurface.h"

#include "engine/core/TypeRegistry.h"

namespace game {

// The keys are plain strings, separate from the member names: renaming a member does not change
// its key, and changing a key breaks its match with data written under the old one.
LONGSHOT_REGISTER_TYPE(BallisticSurface) {
    using S = BallisticSurface;
    type.Base<engine::Component>();
    type.Field("m_measurementUnit", &S::m_measurementUnit);
    type.Field("m_previousMeasurementUnit", &S::m_previousMeasurementUnit);
    type.Field("m_preset", &S::m_preset);
    type.Field("m_previousPreset", &S::m_previousPreset);
    type.Field("m_penetrationEnabled", &S::m_penetrationEnabled);
    type.Field("m_penetrationEnergyConsumptionPercent", &S::m_penetrationEnergyConsumptionPercent);
    type.Field("m_minEnergyToPenetrateInMetrics", &S::m_minEnergyToPenetrateInMetrics);
    type.Field("m_penetrationDeflectionAngles", &S::m_penetrationDeflectionAngles);
    type.Field("m_ricochetEnabled", &S::m_ricochetEnabled);
    type.Field("m_ricochetEnergyConsumptionPercent", &S::m_ricochetEnergyConsumptionPercent);
    type.Field("m_minEnergyToRicochetInMetrics", &S::m_minEnergyToRicochetInMetrics);
    type.Field("m_ricochetDeflectionAngles", &S::m_ricochetDeflectionAngles);
}

}  // namespace game
