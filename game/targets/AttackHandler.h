#pragma once
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"

namespace game {

// The player's trigger volume: every contact with an animal takes 10 health points and fills
// the health bar; at 0 the level fails and the player's view falls to one side.
class AttackHandler : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;
    int health = 100;
    bool once = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void TakeHit();
    void Die(engine::Collider& other);
};

}  // namespace game
