#include "game/targets/AnimalAttack.h"

#include <array>
#include <string>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/targets/EnemyController.h"
#include "game/targets/LevelLink.h"

namespace game {

namespace {

constexpr int kCheckEvery = 5;

// Run and attack clip of each species, in AnimalType order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kClips{{
    {"run", "4LegsClawsAttackR"},
    {"run", "attack1"},
    {"amble", "TuskComboAttack"},
    {"run", "bite"},
    {"run", "bite"},
    {"run", "clawsAttackCombo"},
    {"run", "2HitAttack"},
    {"run", "hornAttack1"},
    {"run", "standBite"},
    {"galop", "getHit"},
}};

}  // namespace

std::string_view AnimalAttack::RunClip(AnimalType type) {
    return kClips.at(static_cast<size_t>(type)).first;
}

std::string_view AnimalAttack::AttackClip(AnimalType type) {
    return kClips.at(static_cast<size_t>(type)).second;
}

void AnimalAttack::Start() {
    count = 0;
    attackOnce = false;
    isPlayerDead = false;
}

void AnimalAttack::Update() {
    count += 1;
    if (count % kCheckEvery != 0) return;
    engine::GameObject* player = LevelLink::Player();
    if (!player) return;
    dist = engine::math::Distance(player->transform().position(), transform().position());
    if (isPlayerDead || dist > range) return Wander();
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
    agent->SetEnabled(true);
    agent->SetDestination(player.transform().position());
    if (dist > agent->stoppingDistance) {
        PlayRunAnimation();
    } else if (!attackOnce) {
        attackOnce = true;
        PlayAttackAnimation();
    }
}

void AnimalAttack::PlayRunAnimation() {
    PlayClip(RunClip(animal));
}

void AnimalAttack::PlayAttackAnimation() {
    PlayClip(AttackClip(animal));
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
