/*
 * Turns bullet hits into lost hit points and swaps the object for a dead body once they run out.
 * Damage only lowers hp and remembers the last hit; the next Update sees hp at 0 or below and
 * calls Dead. Damage can come from the hit event or from a direct ApplyDamage call, and both share
 * the same stored velocity and hit object.
 */
#include "game/targets/DamageManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/targets/HitReport.h"

namespace game {

void DamageManager::Awake() {
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &DamageManager::OnAnyHit);
}

void DamageManager::OnAnyHit(const BulletPointPtr& hit) {
    const BulletPoint& point = *hit;
    // Only a hit on this object or its parts hurts it, not a shot into the ground.
    if (!HitWithin(point, transform())) return;
    engine::Log::Info(HitReport(point));
    ApplyDamage(100, point.m_velocity, &gameObject(),
                engine::math::Distance(point.m_origin, point.m_endPoint));
}

bool DamageManager::ApplyDamage(int damage, engine::Vector3 velocity, engine::GameObject* hit,
                                float /*distance*/) {
    // Once hp is below 1, later calls change nothing, so Dead works with the velocity and object
    // of the killing hit. From 100, one hit of 100 leaves 0 and returns true.
    if (hp < 1) return true;
    hp -= damage;
    hitvelocity = velocity;
    hitobject = hit;
    return hp < 1;
}

void DamageManager::AfterDead(int /*suffix*/) {}

void DamageManager::Update() {
    if (hp <= 0) Dead(deadsuffix);
}

void DamageManager::Dead(int suffix) {
    // Without a template the object simply disappears.
    if (!deadbody.empty()) {
        const auto& chosen = deadbody[engine::Random::Range(0, static_cast<int>(deadbody.size()))];
        if (chosen) {
            engine::GameObject* copy =
                engine::Instantiate(*chosen, transform().position(), transform().rotation());
            if (copy) {
                CopyTransformsRecurse(transform(), *copy);
                engine::Destroy(copy, DeadBodyLifeTime);
            }
        }
    }
    // hp stays at or below 0, so an object left active would meet the test in Update again and
    // leave another body.
    gameObject().SetActive(false);
    if (!IsPlayer) AfterDead(suffix);
}

void DamageManager::CopyTransformsRecurse(engine::Transform& /*source*/, engine::GameObject& copy) {
    // The push needs a copy with the same name as the object last hit, and it goes to the rigid
    // body on the copy itself.
    if (!hitobject || copy.name() != hitobject->name()) return;
    if (auto* body = copy.GetComponent<engine::Rigidbody>())
        body->AddForce(hitvelocity, engine::ForceMode::Impulse);
}

LONGSHOT_REGISTER_TYPE(DamageManager) {
    type.Base<engine::Component>();
    type.Field("deadbody", &DamageManager::deadbody);
    type.Field("DeadBodyLifeTime", &DamageManager::DeadBodyLifeTime);
    type.Field("hp", &DamageManager::hp);
    type.Field("IsPlayer", &DamageManager::IsPlayer);
    type.Field("deadsuffix", &DamageManager::deadsuffix);
    type.Field("hitpoint", &DamageManager::hitpoint);
}

}  // namespace game
