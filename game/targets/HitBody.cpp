/*
 * Passes hits on one zone to a DamageManager and shows a pooled effect at the point of impact. The
 * two parts are independent: a zone without a manager still shows the effect, and one without a
 * pooler still does damage.
 */
#include "game/targets/HitBody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/targets/HitReport.h"

namespace game {

void HitBody::Awake() {
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &HitBody::OnAnyHit);
}

void HitBody::Start() {
    // A manager assigned beforehand is kept; otherwise the search starts at the root, so a zone
    // deep in the hierarchy can find it.
    if (!damageManager)
        damageManager = transform().root().gameObject().GetComponentInChildren<DamageManager>();
}

void HitBody::OnAnyHit(const BulletPointPtr& hit) {
    const BulletPoint& point = *hit;
    // Only a hit on this zone counts, not every hit in the scene.
    if (!HitWithin(point, transform())) return;
    engine::Log::Info(HitReport(point));
    const float distance = engine::math::Distance(point.m_origin, point.m_endPoint);
    if (damageManager) damageManager->ApplyDamage(100, point.m_velocity, &gameObject(), distance);
    engine::GameObject* effect = defaultHitPooler ? defaultHitPooler->GetPooledObject() : nullptr;
    if (!effect) return;
    // The effect is placed and turned along the surface normal before it is activated, so it does
    // not start at its previous spot.
    effect->transform().SetPosition(point.m_endPoint);
    effect->transform().SetRotation(engine::math::LookRotation(point.m_hitNormal));
    effect->SetActive(true);
}

LONGSHOT_REGISTER_TYPE(HitBody) {
    type.Base<engine::Component>();
    type.Field("damageManager", &HitBody::damageManager);
    type.Field("defaultHitPooler", &HitBody::defaultHitPooler);
}

}  // namespace game
