/*
 * Groups bullet contacts into shots by the time between them and counts the shots that touched no
 * animal. OnHit, run by the hit event, extends the open shot or closes a stale one, and measures
 * each contact on an animal. As no event marks the end of a flight, missedShots() also checks the
 * gap itself.
 */
#include "game/level/ShotRecord.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

ShotRecord::ShotRecord() {
    subscription_ =
        SniperAndBallisticsSystem::EAnyHit.Subscribe([this](const BulletPointPtr& point) {
            if (point) OnHit(*point);
        });
}

engine::Transform* ShotRecord::AnimalOf(engine::Transform* hit) {
    for (engine::Transform* t = hit; t; t = t->parent())
        if (t->gameObject().CompareTag("Animal")) return t;
    return nullptr;
}

// Splits the offset from the line of sight into drop and drift. Muzzle at the origin, sight along
// +z and a hit at (0.1, -0.2, 100) give 20 cm drop and 10 cm drift.
AnimalHit ShotRecord::Measure(const BulletPoint& point, const engine::Vector3& muzzle,
                              const engine::Vector3& lineOfSight) {
    AnimalHit hit;
    const engine::Vector3 toHit = point.m_endPoint - muzzle;
    hit.distance = glm::length(toHit);
    hit.timeOfFlight = point.m_travelTime;
    hit.energy = point.m_kineticEnergy;
    const engine::Vector3 forward = glm::normalize(lineOfSight);
    const engine::Vector3 aimed = muzzle + forward * glm::dot(toHit, forward);
    const engine::Vector3 off = point.m_endPoint - aimed;
    engine::Vector3 right = glm::cross(engine::Vector3(0, 1, 0), forward);
    // A vertical line of sight makes the cross product zero, which cannot be normalized.
    if (glm::length(right) < 1e-4f) right = engine::Vector3(1, 0, 0);
    right = glm::normalize(right);
    const engine::Vector3 up = glm::cross(forward, right);
    hit.dropCm = -glm::dot(off, up) * 100;
    hit.driftCm = glm::dot(off, right) * 100;
    if (point.m_hitTransform) hit.part = point.m_hitTransform->gameObject().name();
    return hit;
}

void ShotRecord::OnHit(const BulletPoint& point) {
    const double now = engine::Time::timeAsDouble();
    // Contacts at 10.0 and 10.2 s share a shot; one at 10.6 s starts another.
    if (shotOpen_ && now - lastHitTime_ > kShotGap) CloseShot();
    shotOpen_ = true;
    lastHitTime_ = now;
    if (!AnimalOf(point.m_hitTransform.get())) return;
    shotHitAnimal_ = true;
    lastAnimalHit_ = Measure(point, point.m_fireOrigin, point.m_fireDirection);
}

void ShotRecord::CloseShot() {
    if (shotOpen_ && !shotHitAnimal_) ++missed_;
    shotOpen_ = false;
    shotHitAnimal_ = false;
}

int ShotRecord::missedShots() {
    if (shotOpen_ && engine::Time::timeAsDouble() - lastHitTime_ > kShotGap) CloseShot();
    // A shot still open counts as missed until an animal contact, so the result can fall again.
    return missed_ + (shotOpen_ && !shotHitAnimal_ ? 1 : 0);
}

}  // namespace game
