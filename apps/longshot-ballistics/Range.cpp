#include "apps/longshot-ballistics/Range.h"

#include <cmath>
#include <cstdio>

#include "apps/longshot-ballistics/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace ballistics_cli {

Range::Range(const RangeSettings& settings)
    : settings_(settings), engine_(std::make_unique<engine::Engine>(clock_)) {
    // Open air: a world without colliders, so every ray of the flight is really cast.
    engine_->AddModule<engine::PhysicsWorld>();
    engine::GameObject* muzzle = engine::GameObject::Create("Muzzle");
    muzzle->transform().SetEulerAngles({-settings.elevation, 0.0f, 0.0f});
    engine::GameObject* holder = engine::GameObject::Create("SniperAndBallisticsSystem");
    holder->SetActive(false);
    system_ = holder->AddComponent<game::SniperAndBallisticsSystem>();
    auto environment = std::make_shared<game::EnvironmentProperties>();
    environment->m_gravityInMetric = settings.gravity;
    environment->m_airPressureInMetric = settings.airPressure;
    environment->m_temperatureInMetric = settings.temperature;
    environment->m_windSpeedInMetric = settings.wind;
    system_->m_environmentProperties = environment;
    system_->m_zeroDistances = {settings.zeroDistance};
    system_->m_fireTransform = &muzzle->transform();
    system_->m_tracersEnabled = false;
    holder->SetActive(true);
}

Range::~Range() = default;

void Range::Activate(const std::shared_ptr<game::BulletProperties>& bullet) {
    system_->ActivateBullet(bullet);
    // A zero the bullet never reaches, or one it drops more than its range to, has no angle:
    // every number after it would be garbage.
    const float zero = settings_.zeroDistance;
    if (zero == 0.0f) return;
    const bool reached = bullet->SimulateFlatShot(zero, 0.0f, settings_.gravity).position.z > zero;
    if (!reached || !std::isfinite(bullet->GetZeroAngleAtDistance(zero))) {
        char problem[96];
        std::snprintf(problem, sizeof problem, "--zero: the bullet cannot be zeroed at %g m",
                      static_cast<double>(zero));
        throw UsageError(problem);
    }
}

}  // namespace ballistics_cli
