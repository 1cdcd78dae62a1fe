/*
 * Switches an animal between wandering and charging by its distance to the player. Update
 * measures, then hands over to Wander or Charge, which enable one movement component and disable
 * the other. The attack clip is guarded by a flag that Start clears.
 */
#include "game/targets/AnimalAttack.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/targets/ClipPace.h"
#include "game/targets/EnemyController.h"
#include "game/targets/LevelLink.h"

namespace game {

namespace {

constexpr int kCheckEvery = 5;

}  // namespace

void AnimalAttack::Start() {
    count = 0;
    attackOnce = false;
    isPlayerDead = false;
}

void AnimalAttack::Update() {
    count += 1;
    // The count rises before this test, so the first check comes on the fifth update; `dist` keeps
    // its old value in between.
    if (count % kCheckEvery != 0) return;
    engine::GameObject* player = LevelLink::Player();
    if (!player) return;
    dist = engine::math::Distance(player->transform().position(), transform().position());
    if (isPlayerDead || dist > range) return Wander();
    // Exactly at the range neither branch runs, so the animal keeps doing what it did.
    if (dist == range) return;
    Charge(*player);
}

void AnimalAttack::Wander() {
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* wander = GetComponent<EnemyController>()) wander->SetEnabled(true);
}

void AnimalAttack::Charge(const engine::GameObject& player) {
    if (auto* wander = GetComponent<EnemyController>()) wander->SetEnabled(false);
    auto* agent = GetComponent<engine::NavMeshAgent>();
    if (!agent) return;
    // Wander may have left the agent disabled, so it is enabled before it gets a destination.
    agent->SetEnabled(true);
    // Renewed at each check, so the path follows a moving player.
    agent->SetDestination(player.transform().position());
    if (dist > agent->stoppingDistance) {
        PlayRunAnimation();
        if (auto* animation = GetComponentInChildren<engine::Animation>())
            PaceClip(*animation, AnimalModel::RunClipName(animal), agent->speed);
    } else if (!attackOnce) {
        // Wandering off does not clear this, so a second arrival plays no attack.
        attackOnce = true;
        PlayAttackAnimation();
    }
}

void AnimalAttack::PlayRunAnimation() {
    PlayClip(AnimalModel::RunClipName(animal));
}

void AnimalAttack::PlayAttackAnimation() {
    PlayClip(AnimalModel::AttackClipName(animal));
}

void AnimalAttack::PlayClip(std::string_view clip) {
    if (auto* animation = GetComponentInChildren<engine::Animation>()) animation->Play(clip);
}

LONGSHOT_REGISTER_TYPE(AnimalAttack) {
    type.Base<engine::Component>();
    type.Field("animal", &AnimalAttack::animal);
    type.Field("range", &AnimalAttack::range);
    type.Field("isPlayerDead", &AnimalAttack::isPlayerDead);
    type.Field("attackOnce", &AnimalAttack::attackOnce);
    type.Field("dist", &AnimalAttack::dist);
    type.Field("count", &AnimalAttack::count);
    type.Operation("PlayRunAnimation", &AnimalAttack::PlayRunAnimation);
    type.Operation("PlayAttackAnimation", &AnimalAttack::PlayAttackAnimation);
}

}  // namespace game
