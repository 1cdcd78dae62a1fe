/*
 * Runs an animal from its first wound to its death and keeps the level's kill count. Awake gathers
 * the bodies, colliders and bullet-time targets, and OnAnyHit compares each hit with those bodies.
 * A first wound enables the attack; a fatal one plays the death clip and calls Dead, which counts
 * the kill, checks for the end of the level and then retires the animal. The count is static, so
 * all animals share it.
 */
#include "game/targets/DemoAnimal.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/level/Game_Controller.h"
#include "game/targets/AnimalAttack.h"
#include "game/targets/AnimalModel.h"
#include "game/targets/EnemyController.h"
#include "game/targets/LevelLink.h"
#include "game/targets/PoseStamps.h"
#include "game/targets/disableObject.h"

namespace game {

namespace {

// The level setup starts the count again where it resets the level.
const engine::HandlerId kCountReset = Game_Controller::ELevelStarted +=
    [] { DemoAnimal::count = 0; };

// A hit takes this many points: two of them kill an animal of 100.
constexpr int kHitDamage = 51;

// Collects the parts as Refs, which the loops over these lists test before use.
template <class T>
std::vector<engine::Ref<T>> RefsInChildren(const engine::GameObject& object) {
    std::vector<engine::Ref<T>> refs;
    for (T* c : object.GetComponentsInChildren<T>(true)) refs.emplace_back(c);
    return refs;
}

}  // namespace

void DemoAnimal::Awake() {
    // The model's parts are the hit zones; they must exist before they are collected.
    if (auto* model = GetComponent<AnimalModel>()) model->Build();
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &DemoAnimal::OnAnyHit);
    if (!m_animator) m_animator = GetComponentInChildren<engine::Animation>(true);
    m_ragdollBodies = RefsInChildren<engine::Rigidbody>(gameObject());
    m_colliders = RefsInChildren<engine::Collider>(gameObject());
    m_btTargets = RefsInChildren<BulletTimeTarget>(gameObject());
    // Kinematic bodies follow the animation instead of falling under physics.
    RagdollBodiesIsKinematic(true);
    SetColliders(true);
}

void DemoAnimal::Start() {
    LevelLink::WriteTargetText(0);
}

void DemoAnimal::OnAnyHit(const BulletPointPtr& hit) {
    const BulletPoint& point = *hit;
    if (m_isDead) return;
    for (const auto& body : m_ragdollBodies) {
        // Every hit the living animal hears, wherever it landed, startles it.
        if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
        if (!body || point.m_hitTransform.get() != &body->transform()) continue;
        // Health 100 leaves 49 after the first hit; the second would give -2, so it kills. A
        // result of exactly 0 would still be survived.
        if (health - kHitDamage < 0) {
            // With its colliders off, the dying animal no longer stops bullets. Its bodies stay
            // kinematic, so the clip alone moves it.
            SetColliders(false);
            BulletTimeTargetsActivation(false);
            if (m_animator) m_animator->Play("Death");
            m_isDead = true;
            Dead();
            // Dead has ended in Destroy for this component, so the loop must not go on.
            return;
        }
        health -= kHitDamage;
        if (auto* attack = GetComponent<AnimalAttack>()) attack->SetEnabled(true);
    }
}

void DemoAnimal::Dead() {
    count += 1;
    // This animal is still counted here, because Retire marks it only afterwards; 1 therefore
    // means that no other is alive. Moving Retire up would make the last kill give 0 and the level
    // would not be won.
    if (LivingAnimals() == 1) LevelLink::LevelCompl();
    LevelLink::WriteTargetText(count);
    Retire();
}

int DemoAnimal::LivingAnimals() {
    int living = 0;
    // The flag leaves out animals whose death is handled but whose component the search may still
    // find, as when two die close together.
    for (DemoAnimal* animal : engine::FindObjectsOfType<DemoAnimal>())
        if (!animal->deathHandled_) ++living;
    return living;
}

// Stops whatever could still move the body and starts disableObject if there is one. Each of these
// components is optional.
void DemoAnimal::Retire() {
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* attack = GetComponent<AnimalAttack>()) attack->SetEnabled(false);
    if (auto* wander = GetComponent<EnemyController>()) engine::Destroy(wander);
    if (auto* hide = GetComponent<disableObject>()) hide->SetEnabled(true);
    deathHandled_ = true;
    engine::Destroy(this);
}

void DemoAnimal::RagdollBodiesIsKinematic(bool isKinematic) {
    for (const auto& body : m_ragdollBodies)
        if (body) body->SetIsKinematic(isKinematic);
}

void DemoAnimal::SetColliders(bool enabled) {
    for (const auto& collider : m_colliders)
        if (collider) collider->SetEnabled(enabled);
}

void DemoAnimal::BulletTimeTargetsActivation(bool activate) {
    for (const auto& target : m_btTargets)
        if (target) target->SetActivation(activate);
}

void DemoAnimal::SaveCurrentPose() {
    SavePose(transform(), m_transformStamps);
}

// Awake saves no pose, so SaveCurrentPose has to run before there are stamps to write back. Health
// is left as it is.
void DemoAnimal::RestorePose() {
    RagdollBodiesIsKinematic(true);
    BulletTimeTargetsActivation(true);
    WritePose(m_transformStamps);
    if (m_animator) m_animator->SetEnabled(true);
    m_isDead = false;
}

LONGSHOT_STATIC_RESET(DemoAnimal) {
    // A static outlives the animals, so it has to be cleared explicitly.
    DemoAnimal::count = 0;
}

LONGSHOT_REGISTER_TYPE(DemoAnimal) {
    type.Base<engine::Component>();
    type.Field("m_animator", &DemoAnimal::m_animator);
    type.Field("health", &DemoAnimal::health);
    type.Operation("Dead", &DemoAnimal::Dead);
    type.Operation("SaveCurrentPose", &DemoAnimal::SaveCurrentPose);
    type.Operation("RestorePose", &DemoAnimal::RestorePose);
}

}  // namespace game
