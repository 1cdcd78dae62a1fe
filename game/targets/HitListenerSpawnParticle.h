#pragma once
#include "game/ballistics/BulletPoint.h"
#include "game/ballistics/ObjectPooler.h"

namespace game {

// Places an impact effect at each hit, from the pool of the hit surface's kind.
class HitListenerSpawnParticle : public engine::Component {
public:
    engine::Ref<ObjectPooler> m_defaultHitPooler;
    engine::Ref<ObjectPooler> m_metalHitPooler;
    engine::Ref<ObjectPooler> m_bodyHitPooler;
    engine::Ref<ObjectPooler> m_woodHitPooler;

    void Awake() override;

    void OnAnyHit(const BulletPointPtr& point);

private:
    ObjectPooler* PoolFor(const engine::Transform* hit, bool& metal) const;
};

}  // namespace game
