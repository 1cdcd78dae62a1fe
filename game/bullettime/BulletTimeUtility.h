#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace game {

// Time-scale switches and random helpers of the bullet-time replay.
class BulletTimeUtility {
public:
    static constexpr float DEFAULT_TIMESCALE = 1.0f;

    // Slows the world; the physics step shrinks with it, so steps per scaled second stay.
    static void SetActualTimescale(float ts);
    // Restores the physics step saved by the first SetActualTimescale (dividing by the current
    // scale would break when the game is paused at scale 0), then the normal time scale.
    static void ResetActualTimescale();
    static void SetVirtualTimescale(float ts);
    static void ResetVirtualTimescale();
    static engine::Vector3 GetRandomVector(const engine::Vector3& min, const engine::Vector3& max);
    static float GetRandomNegation();

private:
    static inline std::optional<float> s_fixedDeltaTimeBeforeBulletTime;
    static const bool s_resetRegistered;
};

}  // namespace game
