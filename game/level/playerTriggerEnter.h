#pragma once
#include "engine/core/GameObject.h"

namespace game {

enum class enemyType { watchman = 0, enemy = 1 };

// A trigger that notes the player's entry; `gameLose` runs the gameplay screen's fail action.
class playerTriggerEnter : public engine::Component {
public:
    enemyType enemies = enemyType::watchman;
    engine::Ref<engine::GameObject> enemy;
    engine::Ref<engine::GameObject> turret;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::GameObject> warningText;
    bool once = false;
    bool forEnemy = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void gameLose();
};

}  // namespace game
