/*
 * Builds the scene that the ballistic tests share and drives it frame by frame. SetUp creates a
 * muzzle and a ballistic system, and lets a derived fixture change the system's fields before the
 * system is switched on. Fire then starts a shot, StepUntilIdle advances frames until the running
 * routines have finished, and a HitRecorder created before the shot collects the events raised on
 * the way.
 */
#include "tests/game/ballistics/BallisticsScene.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace game::testing {

// The handlers capture this recorder's address, so it has to stay where it was built for as long
// as the subscriptions live. A record without a hit transform is listed with nothing after the
// colon.
HitRecorder::HitRecorder() {
    auto record = [this](const char* event) {
        return [this, event](const BulletPointPtr& point) {
            const std::string target =
                point->m_hitTransform ? point->m_hitTransform->gameObject().name() : "";
            names.push_back(std::string(event) + ":" + target);
        };
    };
    using S = SniperAndBallisticsSystem;
    subscriptions_.push_back(S::ENormalHit.Subscribe(record("Normal")));
    subscriptions_.push_back(S::EPenetrationInHit.Subscribe(record("PenetrationIn")));
    subscriptions_.push_back(S::EPenetrationOutHit.Subscribe(record("PenetrationOut")));
    subscriptions_.push_back(S::ERicochetHit.Subscribe(record("Ricochet")));
    subscriptions_.push_back(S::EAnyHit.Subscribe([this](const BulletPointPtr& point) {
        names.push_back("Any");
        any.push_back(point);
    }));
}

engine::GameObject* AddBox(const std::string& name, const engine::Vector3& center,
                           const engine::Vector3& size) {
    engine::GameObject* box = engine::GameObject::Create(name);
    box->transform().SetPosition(center);
    box->AddComponent<engine::BoxCollider>()->SetSize(size);
    return box;
}

std::shared_ptr<BulletProperties> MakeBullet(float muzzleVelocity, float mass) {
    auto bullet = std::make_shared<BulletProperties>();
    bullet->m_muzzleVelocityInMetric = muzzleVelocity;
    bullet->m_massInMetric = mass;
    return bullet;
}

void BallisticsTest::SetUp() {
    // The world may already have a physics module, so one is added just when the lookup finds
    // none.
    if (!world.engine().GetModule<engine::PhysicsWorld>())
        world.engine().AddModule<engine::PhysicsWorld>();
    world.Step();  // the first frame has no frame time; start the clock running
    muzzle = world.Create("Muzzle");
    systemObject = world.Create("Ballistics");
    // The object is inactive while its component is added and filled in, which holds back the
    // creation step until the settings are in place. Configure comes last, so a derived fixture
    // overrides the values set here.
    systemObject->SetActive(false);
    system = systemObject->AddComponent<SniperAndBallisticsSystem>();
    system->m_environmentProperties = std::make_shared<EnvironmentProperties>();
    system->m_zeroDistances = {100.0f};
    system->m_fireTransform = &muzzle->transform();
    system->m_tracersEnabled = false;
    Configure(*system);
    systemObject->SetActive(true);
}

void BallisticsTest::StepUntilIdle(double seconds) {
    // The limit is a frame count, so the default 10 seconds gives at most 600 frames. The count
    // covers the routines of the whole engine, not just bullet flights.
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames && world.engine().routines().Count() > 0; ++i)
        world.Step(1.0 / 60.0);
}

void BallisticsTest::Fire(const std::shared_ptr<BulletProperties>& bullet,
                          engine::Transform* bulletTimeTransform,
                          engine::Transform* bulletTimeBullet) {
    // A bullet that is already zeroed is not activated again, so a test may activate it first or
    // fire it repeatedly.
    if (!bullet->m_zeroCalculated) system->ActivateBullet(bullet);
    system->FireBallisticsBullet(bullet, bulletTimeTransform, bulletTimeBullet);
}

ObjectPooler* MakePool(testing_support::TestWorld& world, const std::string& poolName,
                       const std::string& objectName, int amount, bool grow) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->tree = engine::Json{{"name", objectName}};
    auto* pool = world.Create(poolName)->AddComponent<ObjectPooler>();
    pool->m_pooledObject = prefab;
    pool->m_pooledAmount = amount;
    pool->m_willGrow = grow;
    // The pool's fields must be set before this frame, because the start step that reads them runs
    // in it.
    world.Step();
    return pool;
}

}  // namespace game::testing
