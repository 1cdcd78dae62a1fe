/*
 * Changes game speed in two ways: the actual timescale alters engine time and the fixed step,
 * while the virtual one only sets a number on the ballistics system, if there is one. It also
 * supplies random vectors and signs.
 */
#include "game/bullettime/BulletTimeUtility.h"

#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

using engine::Time;

// Clears the saved step on a static reset; a leftover would stop the next SetActualTimescale from
// saving the current one.
const bool BulletTimeUtility::s_resetRegistered =
    engine::StaticReset::Register([] { s_fixedDeltaTimeBeforeBulletTime.reset(); });

void BulletTimeUtility::SetActualTimescale(float ts) {
    // Saves only on the first call, so later changes keep the step from before the slowdown.
    if (!s_fixedDeltaTimeBeforeBulletTime)
        s_fixedDeltaTimeBeforeBulletTime = Time::fixedDeltaTime();
    Time::SetTimeScale(ts);
    Time::SetFixedDeltaTime(Time::fixedDeltaTime() * ts);
}

void BulletTimeUtility::ResetActualTimescale() {
    if (s_fixedDeltaTimeBeforeBulletTime) {
        Time::SetFixedDeltaTime(*s_fixedDeltaTimeBeforeBulletTime);
        s_fixedDeltaTimeBeforeBulletTime.reset();
    }
    Time::SetTimeScale(DEFAULT_TIMESCALE);
}

void BulletTimeUtility::SetVirtualTimescale(float ts) {
    if (auto* system = SniperAndBallisticsSystem::instance())
        system->BulletTimeVirtualTimescale = ts;
}

void BulletTimeUtility::ResetVirtualTimescale() {
    SetVirtualTimescale(DEFAULT_TIMESCALE);
}

engine::Vector3 BulletTimeUtility::GetRandomVector(const engine::Vector3& min,
                                                   const engine::Vector3& max) {
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    const float z = engine::Random::Range(min.z, max.z);
    return {x, y, z};
}

float BulletTimeUtility::GetRandomNegation() {
    // Exactly 0.5 gives -1.
    return engine::Random::value() > 0.5f ? 1.0f : -1.0f;
}

}  // namespace game
