/*
 * Answers each hit with an effect taken from one of four pools and laid on the struck surface.
 * PoolFor picks the pool from the tag component on the hit object, and OnAnyHit places the effect,
 * attaches it to metal if needed and activates it last.
 */
#include "game/targets/HitListenerSpawnParticle.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/targets/HitTagBody.h"
#include "game/targets/HitTagMetal.h"
#include "game/targets/HitTagWood.h"

namespace game {

// Tags are tried in the order metal, wood, body, so an object with several takes the first. Only
// the hit object itself is searched, not its parents.
ObjectPooler* HitListenerSpawnParticle::PoolFor(const engine::Transform* hit, bool& metal) const {
    metal = false;
    if (!hit) return m_defaultHitPooler.get();
    const engine::GameObject& object = hit->gameObject();
    if (object.GetComponent<HitTagMetal>()) {
        metal = true;
        return m_metalHitPooler.get();
    }
    if (object.GetComponent<HitTagWood>()) return m_woodHitPooler.get();
    if (object.GetComponent<HitTagBody>()) return m_bodyHitPooler.get();
    return m_defaultHitPooler.get();
}

void HitListenerSpawnParticle::Awake() {
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &HitListenerSpawnParticle::OnAnyHit);
}

void HitListenerSpawnParticle::OnAnyHit(const BulletPointPtr& record) {
    const BulletPoint& point = *record;
    bool metal = false;
    engine::Transform* hit = point.m_hitTransform.get();
    ObjectPooler* pool = PoolFor(hit, metal);
    // An unset pool for a tagged surface means no effect at all; the default pool does not step
    // in.
    engine::GameObject* effect = pool ? pool->GetPooledObject() : nullptr;
    if (!effect) return;
    engine::Transform& t = effect->transform();
    t.SetRotation(engine::math::LookRotation(point.m_hitNormal));
    t.SetPosition(point.m_endPoint);
    // Sparks ride on the steel they struck; dust, chips and blood stay where they fell.
    if (metal) t.SetParent(hit, true);
    // Activation comes last because ImpactEffect restarts its particles when enabled, and they
    // should start at the new place.
    effect->SetActive(true);
}

LONGSHOT_REGISTER_TYPE(HitListenerSpawnParticle) {
    type.Base<engine::Component>();
    type.Field("m_defaultHitPooler", &HitListenerSpawnParticle::m_defaultHitPooler);
    type.Field("m_metalHitPooler", &HitListenerSpawnParticle::m_metalHitPooler);
    type.Field("m_bodyHitPooler", &HitListenerSpawnParticle::m_bodyHitPooler);
    type.Field("m_woodHitPooler", &HitListenerSpawnParticle::m_woodHitPooler);
}

}  // namespace game
