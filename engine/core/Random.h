#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// One engine-wide seedable generator. value and the float Range are inclusive of both ends;
// the int Range excludes its maximum.
class Random {
public:
    static void InitState(uint32_t seed);
    static float value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
};

}  // namespace engine
