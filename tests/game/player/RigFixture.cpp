/*
 * Builds the small world that the player tests share. SetUp registers the physics and touch
 * modules and runs a frame before it creates objects, then configures the ballistic system on an
 * inactive holder and activates it last. The other functions make the pieces that tests add on
 * top.
 */
#include "tests/game/player/RigFixture.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "sdk/touchcontrols/TouchControlsModule.h"

namespace game::testing {

void RigTest::SetUp() {
    world.engine().AddModule<engine::PhysicsWorld>();
    world.engine().AddModule<sdk::TouchControlsModule>();
    world.Step();
    muzzle = world.Create("Muzzle");
    engine::GameObject* holder = Inactive("Ballistics");
    // The properties, zero distances and muzzle are filled in while the holder is inactive, so the
    // system has them when it starts.
    system = holder->AddComponent<SniperAndBallisticsSystem>();
    system->m_environmentProperties = std::make_shared<EnvironmentProperties>();
    system->m_zeroDistances = {100.0f, 200.0f, 300.0f};
    system->m_fireTransform = &muzzle->transform();
    system->m_tracersEnabled = false;
    holder->SetActive(true);
}

// At the default 800 m/s a shot covers 100 m in about 0.125 s, so short waits are enough for a
// flight to end.
std::shared_ptr<BulletProperties> RigTest::Bullet(float muzzleVelocity) {
    auto bullet = std::make_shared<BulletProperties>();
    bullet->m_muzzleVelocityInMetric = muzzleVelocity;
    bullet->m_massInMetric = 10.0f;
    bullet->m_affectedByWind = false;
    bullet->m_affectedByAirResistance = false;
    bullet->m_affectedBySpinDrift = false;
    return bullet;
}

engine::GameObject* RigTest::Inactive(const std::string& name) {
    engine::GameObject* object = world.Create(name);
    object->SetActive(false);
    return object;
}

engine::GameObject* RigTest::TextObject(const std::string& name) {
    engine::GameObject* object = engine::GameObject::Create(name, nullptr, true);
    object->AddComponent<engine::ui::Text>();
    return object;
}

// The object must carry a Text, as TextObject's does; the result is a copy and does not follow
// later changes.
std::string RigTest::TextOf(const engine::GameObject& object) const {
    return object.GetComponent<engine::ui::Text>()->text;
}

}  // namespace game::testing
