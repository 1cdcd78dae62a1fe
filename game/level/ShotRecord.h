#pragma once
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// What one hit on an animal tells the player: the hit point measured against the shot, from
// the muzzle along the line of sight the bullet was fired on (not where the view is by the time
// the bullet lands: the rifle has recoiled, or a bullet-time camera is showing the flight).
struct AnimalHit {
    float distance = 0;      // metres from the muzzle to the hit
    float timeOfFlight = 0;  // seconds
    float dropCm = 0;        // below the line of sight (negative: above it, short of the zero)
    float driftCm = 0;       // right of the line of sight (negative: left)
    float energy = 0;        // joules at impact
    std::string part;        // the hit zone's object name ("Head", "Vitals", ...)
};

// The shots of a level, from the hit events: the contacts of one flight come less than
// `kShotGap` of game time apart, and a shot misses when none of its contacts is on an animal.
// A shot that hits nothing at all raises no event and is not counted.
class ShotRecord {
public:
    static constexpr float kShotGap = 0.3f;

    ShotRecord();
    int missedShots();  // closes the shot in flight, if any
    const std::optional<AnimalHit>& lastAnimalHit() const { return lastAnimalHit_; }

    // The animal a hit transform belongs to (an ancestor tagged "Animal"), or null.
    static engine::Transform* AnimalOf(engine::Transform* hit);
    static AnimalHit Measure(const BulletPoint& point, const engine::Vector3& muzzle,
                             const engine::Vector3& lineOfSight);

private:
    void OnHit(const BulletPoint& point);
    void CloseShot();

    engine::Subscription subscription_;
    bool shotOpen_ = false;
    bool shotHitAnimal_ = false;
    double lastHitTime_ = 0;
    int missed_ = 0;
    std::optional<AnimalHit> lastAnimalHit_;
};

}  // namespace game
