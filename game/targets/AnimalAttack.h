#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "game/targets/AnimalModel.h"

namespace game {

// The charge of a wounded animal: every fifth frame it measures the distance to the player;
// within `range` it leaves its wandering for a navigation agent toward the player, runs while
// far and plays its attack clip once on arrival.
class AnimalAttack : public engine::Component {
public:
    AnimalType animal = AnimalType::bear;
    float range = 0.0f;
    bool isPlayerDead = false;
    bool attackOnce = false;
    float dist = 0.0f;
    int count = 0;

    void Start() override;
    void Update() override;

    void PlayRunAnimation();
    void PlayAttackAnimation();

private:
    void Wander();
    void Charge(const engine::GameObject& player);
    void PlayClip(std::string_view clip);
};

}  // namespace game
