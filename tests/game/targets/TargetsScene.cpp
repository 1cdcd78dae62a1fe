/*
 * Builds the level, the animal and the bullet hit that the target tests share. LevelStub points
 * the static LevelLink hooks at its own members and resets them when destroyed, so a test keeps
 * the stub alive for as long as targets may call them.
 */
#include "tests/game/targets/TargetsScene.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/targets/AnimalAttack.h"
#include "game/targets/LevelLink.h"
#include "game/targets/disableObject.h"

namespace game::testing {

LevelStub::LevelStub(float quota) : shownQuota(quota) {
    player = engine::GameObject::Create("Player");
    counter =
        engine::GameObject::Create("targetCount", nullptr, true)->AddComponent<engine::ui::Text>();
    // The hooks capture this, so the stub must stay at one address: a copy or a move would leave
    // them pointing at the old object.
    LevelLink::player = [this] { return player; };
    LevelLink::targetCount = [this] { return counter; };
    LevelLink::quota = [this] { return std::optional<float>(shownQuota); };
    LevelLink::levelCompl = [this] { ++wins; };
    LevelLink::levelFail = [this] { ++fails; };
    DemoAnimal::count = 0;
}

LevelStub::~LevelStub() {
    LevelLink::Reset();
}

CapsuleAnimal MakeCapsuleAnimal(const std::string& name, const engine::Vector3& at) {
    CapsuleAnimal made;
    made.root = engine::GameObject::Create(name);
    // The root stays inactive until all parts are attached and two of them are disabled, so the
    // animal comes to life complete.
    made.root->SetActive(false);
    made.root->SetTag("Animal");
    made.root->transform().SetPosition(at);
    made.body = engine::GameObject::Create(name + "Body");
    made.body->transform().SetParent(&made.root->transform(), false);
    made.body->transform().SetLocalPosition({0, 1, 0});
    made.body->AddComponent<engine::CapsuleCollider>();
    made.body->AddComponent<engine::Rigidbody>();
    made.root->AddComponent<AnimalAttack>()->SetEnabled(false);
    made.root->AddComponent<disableObject>()->SetEnabled(false);
    made.animal = made.root->AddComponent<DemoAnimal>();
    made.root->SetActive(true);
    return made;
}

void RaiseHit(engine::Transform* hit, const engine::Vector3& at) {
    auto point = std::make_shared<BulletPoint>();
    point->m_hitType = BulletPoint::PointHitType::Normal;
    // The flight runs 100 units along +z: a hit at (3, 1.5, 40) starts at (3, 1.5, -60).
    // Direction, normal and velocity agree with that line.
    point->m_origin = at - engine::Vector3(0, 0, 100);
    point->m_endPoint = at;
    point->m_direction = {0, 0, 1};
    point->m_hitNormal = {0, 0, -1};
    point->m_velocity = {0, 0, 700};
    point->m_kineticEnergy = 3000;
    point->m_hitTransform = hit;
    SniperAndBallisticsSystem::EAnyHit(point);
}

}  // namespace game::testing
