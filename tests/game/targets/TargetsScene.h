#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ballistics/BulletPoint.h"
#include "game/targets/DemoAnimal.h"
#include "tests/support/TestWorld.h"

namespace game::testing {

// A level as the targets see it: a player, a target counter, a quota and the outcome flows,
// which only count their calls.
struct LevelStub {
    explicit LevelStub(float quota = 2.0f);
    ~LevelStub();

    engine::GameObject* player = nullptr;
    engine::ui::Text* counter = nullptr;
    float shownQuota = 2.0f;
    int wins = 0;
    int fails = 0;
};

// A capsule animal as a level holds it: root `name` tagged "Animal" with the behaviour
// components (AnimalAttack and disableObject disabled), one hit zone "<name>Body" under it
// with a capsule collider and a rigid body.
struct CapsuleAnimal {
    engine::GameObject* root = nullptr;
    engine::GameObject* body = nullptr;
    DemoAnimal* animal = nullptr;
};
CapsuleAnimal MakeCapsuleAnimal(const std::string& name, const engine::Vector3& at);

// A hit event on `hit` (none: the ground), at `at`, as the ballistic system raises it.
void RaiseHit(engine::Transform* hit, const engine::Vector3& at = engine::Vector3(0.0f));

}  // namespace game::testing
