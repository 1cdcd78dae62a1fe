/*
 * Wears down the player's health each time a collider tagged "Animal" enters the trigger, and
 * fails the level when it runs out. Start resets the state, OnTriggerEnter passes hits to TakeHit,
 * and the once flag keeps Die from running again.
 */
#include "game/targets/AttackHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "game/targets/AnimalAttack.h"
#include "game/targets/LevelLink.h"

namespace game {

namespace {

constexpr int kContactDamage = 10;
constexpr float kFallenRoll = -50.0f;
constexpr float kFallenHeight = 0.5f;

// The rig's look controller, found by its registered name: the targets do not link the rig.
void DisableLook(engine::GameObject& player) {
    // Matching is by text, so renaming the registered type would leave the look controller enabled
    // without any error.
    for (auto* c : player.GetComponentsInChildren<engine::Component>(true))
        if (c->typeInfo() && c->typeInfo()->name == "PlayerCameraController") c->SetEnabled(false);
}

}  // namespace

void AttackHandler::Start() {
    health = 100;
    once = false;
}

// The second test sees the health TakeHit has just lowered, so from 100 the tenth hit leads to Die
// in the same call.
void AttackHandler::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Animal") && health >= 1) TakeHit();
    if (health <= 0 && !once) Die(other);
}

void AttackHandler::TakeHit() {
    if (anim) anim->Play("Hit");
    health -= kContactDamage;
    if (auto* bar = LevelLink::healthBar()) bar->fillAmount = static_cast<float>(health) / 100.0f;
}

// The level fails before the player is looked up, so a missing player only skips the fall.
void AttackHandler::Die(engine::Collider& other) {
    LevelLink::LevelFail();
    once = true;
    engine::Log::Info("Player Dead");
    if (auto* attacker = other.GetComponentInParent<AnimalAttack>()) attacker->isPlayerDead = true;
    engine::GameObject* player = LevelLink::Player();
    if (!player) return;
    DisableLook(*player);
    engine::Transform& view = player->transform();
    const engine::Vector3 angles = view.localEulerAngles();
    view.SetLocalEulerAngles({angles.x, angles.y, kFallenRoll});
    if (auto* body = player->GetComponentInChildren<engine::CharacterController>(true))
        body->SetHeight(kFallenHeight);
}

LONGSHOT_REGISTER_TYPE(AttackHandler) {
    type.Base<engine::Component>();
    type.Field("anim", &AttackHandler::anim);
    type.Field("health", &AttackHandler::health);
    type.Field("once", &AttackHandler::once);
}

}  // namespace game
