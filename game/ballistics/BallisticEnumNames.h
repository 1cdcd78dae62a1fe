/*
 * Ties each enumerator to the text that stands for it, using one LONGSHOT_ENUM_NAMES table per
 * enumeration. The tables sit at global scope, outside namespace game, so the types and values are
 * written with their full names.
 */
#pragma once
// Names of the ballistic enumerations, so data files can say "G7" or "Metric".
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/MeasurementUnits.h"

// BallisticSurface registers two fields of this type, its current and its previous measurement
// unit.
LONGSHOT_ENUM_NAMES(game::MeasurementUnits, {"Imperial", game::MeasurementUnits::Imperial},
                    {"Metric", game::MeasurementUnits::Metric});

// The digit in a name is not the stored number: "G5" stands for the value 2 and "G7" for 4. Data
// that gives a model as a number has to use the enumerator's value.
LONGSHOT_ENUM_NAMES(game::BallisticsUtility::DragGModel,
                    {"G1", game::BallisticsUtility::DragGModel::G1},
                    {"G2", game::BallisticsUtility::DragGModel::G2},
                    {"G5", game::BallisticsUtility::DragGModel::G5},
                    {"G6", game::BallisticsUtility::DragGModel::G6},
                    {"G7", game::BallisticsUtility::DragGModel::G7},
                    {"G8", game::BallisticsUtility::DragGModel::G8});

// Each text is spelled exactly like its enumerator. A preset added to BulletProperties has no name
// in this table until a pair is added here, and renaming a text changes what data has to say.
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
