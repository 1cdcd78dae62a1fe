#pragma once
#include <cstdint>

#include "engine/core/EnumNames.h"

namespace game {

// Unit system of the display fields; the simulation reads only the metric fields.
enum class MeasurementUnits : int32_t { Imperial = 0, Metric = 1 };

}  // namespace game

LONGSHOT_ENUM_NAMES(game::MeasurementUnits, {"Imperial", game::MeasurementUnits::Imperial},
                    {"Metric", game::MeasurementUnits::Metric});
