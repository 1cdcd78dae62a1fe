/*
 * Changes the shared environment's wind at intervals of a little over 0.4 s of game time. Start
 * remembers the wind it finds, and Update writes that value plus a random deviation scaled by a
 * slow sine wave.
 */
#include "game/ballistics/WindRandomizer.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

namespace {

constexpr float kChangeInterval = 0.4f;

EnvironmentProperties* SystemEnvironment() {
    SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    return system ? system->GlobalEnvironmentProperties() : nullptr;
}

}  // namespace

// Without an environment at this point the remembered wind keeps its default of zero.
void WindRandomizer::Start() {
    if (EnvironmentProperties* environment = SystemEnvironment())
        m_originalWindSpeed = environment->m_windSpeedInMetric;
}

void WindRandomizer::Update() {
    m_timer += engine::Time::deltaTime();
    if (!(m_timer > kChangeInterval)) return;
    m_timer = 0.0f;
    EnvironmentProperties* environment = SystemEnvironment();
    if (!environment) return;
    const float wave = std::sin(engine::Time::time() * m_randomizationSpeed);
    const float rx = engine::Random::Range(-m_randomization.x, m_randomization.x);
    const float ry = engine::Random::Range(-m_randomization.y, m_randomization.y);
    const float rz = engine::Random::Range(-m_randomization.z, m_randomization.z);
    // Adding to the remembered wind, not the current one, keeps deviations from piling up over
    // time.
    environment->m_windSpeedInMetric =
        m_originalWindSpeed + engine::Vector3(wave * rx, wave * ry, wave * rz);
}

LONGSHOT_REGISTER_TYPE(WindRandomizer) {
    type.Base<engine::Component>();
    type.Field("m_randomization", &WindRandomizer::m_randomization);
    type.Field("m_randomizationSpeed", &WindRandomizer::m_randomizationSpeed);
}

}  // namespace game
