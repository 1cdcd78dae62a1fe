#pragma once
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace ballistics_cli {

struct RangeSettings {
    float gravity = game::EnvironmentProperties::kDefaultGravity;
    float airPressure = 101.325f;
    float temperature = 25.0f;
    engine::Vector3 wind{0.0f};  // km/h
    float zeroDistance = 0.0f;   // 0: the bore line
    float elevation = 0.0f;      // degrees above the horizon
};

// The game's own ballistic system in an empty scene, with its muzzle at the origin looking
// along +z, raised by the elevation.
class Range {
public:
    explicit Range(const RangeSettings& settings);
    ~Range();

    game::SniperAndBallisticsSystem& system() { return *system_; }
    // Zeroes the bullet as the rifle does when it is created; a zero it cannot be zeroed at is a
    // bad argument.
    void Activate(const std::shared_ptr<game::BulletProperties>& bullet);

private:
    RangeSettings settings_;
    engine::ManualClock clock_;
    std::unique_ptr<engine::Engine> engine_;
    game::SniperAndBallisticsSystem* system_ = nullptr;
};

}  // namespace ballistics_cli
