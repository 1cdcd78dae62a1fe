#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// Hit points of an object; on death it is replaced by a copy of one of its dead-body
// templates, pushed at the part that took the last hit.
class DamageManager : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Prefab>> deadbody;
    float DeadBodyLifeTime = 60.0f;
    int hp = 100;
    bool IsPlayer = false;
    int deadsuffix = 0;
    engine::Vector3 hitvelocity{0.0f};
    engine::Ref<engine::GameObject> hitobject;
    engine::Vector3 hitpoint{0.0f};

    virtual void AfterDead(int suffix);
    virtual bool ApplyDamage(int damage, engine::Vector3 velocity, engine::GameObject* hit,
                             float distance);

    void Awake() override;
    void Update() override;

    void OnAnyHit(const BulletPointPtr& point);
    void Dead(int suffix);
    void CopyTransformsRecurse(engine::Transform& source, engine::GameObject& copy);

private:
};

}  // namespace game
