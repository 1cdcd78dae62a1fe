/*
 * Holds the settings that decide whether a bullet passes through a collider, bounces off it or
 * stops. BulletFlight looks the component up on the object its ray hit, tests penetration first
 * and ricochet second, and reads the matching consumption and deflection values.
 */
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "game/ballistics/MeasurementUnits.h"

namespace game {

// How a bullet enters or glances off the collider it sits on; a collider without one stops it.
class BallisticSurface : public engine::Component {
public:
    // The numbers are explicit, so a new preset can be added without shifting the existing values.
    enum class SurfacePreset : int32_t {
        Custom = 0,
        Wood = 1,
        HardWood = 2,
        Metal = 3,
        Steel = 4,
        LightSteel = 5,
        Plastic = 6,
        Cloth = 7,
    };

    MeasurementUnits m_measurementUnit = MeasurementUnits::Metric;
    MeasurementUnits m_previousMeasurementUnit = MeasurementUnits::Metric;
    SurfacePreset m_preset = SurfacePreset::Custom;
    SurfacePreset m_previousPreset = SurfacePreset::Custom;
    bool m_penetrationEnabled = true;
    float m_penetrationEnergyConsumptionPercent = 0.5f;  // a fraction, lost per half-metre slice
    float m_minEnergyToPenetrateInMetrics = 500.0f;      // joules, to be strictly exceeded
    // Smallest and largest size of a deflection; the sign is drawn separately, once for each
    // velocity axis on exit.
    engine::Vector2 m_penetrationDeflectionAngles{0.0f, 0.0f};
    bool m_ricochetEnabled = true;
    // The fraction lost once per bounce: 0.5 turns 800 J into 400 J.
    float m_ricochetEnergyConsumptionPercent = 0.5f;
    // Matters only when the bullet did not penetrate, and must also be strictly exceeded.
    float m_minEnergyToRicochetInMetrics = 500.0f;
    engine::Vector2 m_ricochetDeflectionAngles{0.0f, 0.0f};  // degrees
};

}  // namespace game

LONGSHOT_ENUM_NAMES(game::BallisticSurface::SurfacePreset,
                    {"Custom", game::BallisticSurface::SurfacePreset::Custom},
                    {"Wood", game::BallisticSurface::SurfacePreset::Wood},
                    {"HardWood", game::BallisticSurface::SurfacePreset::HardWood},
                    {"Metal", game::BallisticSurface::SurfacePreset::Metal},
                    {"Steel", game::BallisticSurface::SurfacePreset::Steel},
                    {"LightSteel", game::BallisticSurface::SurfacePreset::LightSteel},
                    {"Plastic", game::BallisticSurface::SurfacePreset::Plastic},
                    {"Cloth", game::BallisticSurface::SurfacePreset::Cloth});
