#pragma once
#include <cstdint>

namespace game {

// Unit system of the display fields; the simulation reads only the metric fields.
enum class MeasurementUnits : int32_t { Imperial = 0, Metric = 1 };

}  // namespace game
