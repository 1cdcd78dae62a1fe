/*
 * Records that a collider tagged Player has entered the trigger. The loss is a separate path:
 * gameLose passes it to GamePlayScript, and the trigger callback does not call it.
 */
#include "game/level/playerTriggerEnter.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/level/GamePlayScript.h"

LONGSHOT_ENUM_NAMES(game::enemyType, {"watchman", game::enemyType::watchman},
                    {"enemy", game::enemyType::enemy});

namespace game {

void playerTriggerEnter::Start() {
    // Both flags are registered fields, so a value they were given before Start is overwritten
    // here.
    once = false;
    forEnemy = false;
}

void playerTriggerEnter::OnTriggerEnter(engine::Collider& other) {
    // Nothing here clears the flag on exit, and a second entry just sets it again.
    if (other.CompareTag("Player")) once = true;
}

void playerTriggerEnter::gameLose() {
    if (GamePlayScript::Static) GamePlayScript::Static->LevelFail();
}

LONGSHOT_REGISTER_TYPE(playerTriggerEnter) {
    type.Base<engine::Component>();
    type.Field("enemies", &playerTriggerEnter::enemies);
    type.Field("enemy", &playerTriggerEnter::enemy);
    type.Field("turret", &playerTriggerEnter::turret);
    type.Field("cam", &playerTriggerEnter::cam);
    type.Field("warningText", &playerTriggerEnter::warningText);
    type.Field("once", &playerTriggerEnter::once);
    type.Field("forEnemy", &playerTriggerEnter::forEnemy);
    type.Operation("gameLose", &playerTriggerEnter::gameLose);
}

}  // namespace game
