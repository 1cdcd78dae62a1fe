#pragma once
#include "game/ballistics/BulletPoint.h"
#include "game/ballistics/ObjectPooler.h"
#include "game/targets/DamageManager.h"

namespace game {

// A hit zone that reports each hit on it to its object's damage model and places an effect.
class HitBody : public engine::Component {
public:
    engine::Ref<DamageManager> damageManager;
    engine::Ref<ObjectPooler> defaultHitPooler;

    void Awake() override;
    void Start() override;

    void OnAnyHit(const BulletPointPtr& point);

private:
};

}  // namespace game
