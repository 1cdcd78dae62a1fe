#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/ballistics/BulletPoint.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/ObjectPooler.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "tests/support/TestWorld.h"

namespace game::testing {

// Every hit event in the order it was raised, as "<event>:<hit object>", and the EAnyHit records.
class HitRecorder {
public:
    HitRecorder();
    std::vector<std::string> names;
    std::vector<BulletPointPtr> any;

private:
    std::vector<engine::Subscription> subscriptions_;
};

// An active object with a box collider of that size centred there.
engine::GameObject* AddBox(const std::string& name, const engine::Vector3& center,
                           const engine::Vector3& size);

// A bullet with the new-asset defaults apart from its speed and mass.
std::shared_ptr<BulletProperties> MakeBullet(float muzzleVelocity = 800.0f, float mass = 10.0f);

// A scene with a physics world, the ballistic system and a muzzle at the origin looking along
// +z.
// A pool of `amount` empty objects named `objectName` on a new object `poolName`, filled by
// its start step (the world steps one frame).
ObjectPooler* MakePool(testing_support::TestWorld& world, const std::string& poolName,
                       const std::string& objectName, int amount, bool grow = false);

class BallisticsTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Changes the system's authored fields before its creation step runs.
    virtual void Configure(SniperAndBallisticsSystem& /*system*/) {}

    // Steps 60 Hz frames until no routine is left or `seconds` have passed.
    void StepUntilIdle(double seconds = 10.0);
    // Activates the bullet with the system's zero distances and fires it.
    void Fire(const std::shared_ptr<BulletProperties>& bullet,
              engine::Transform* bulletTimeTransform = nullptr,
              engine::Transform* bulletTimeBullet = nullptr);

    testing_support::TestWorld world;
    engine::GameObject* muzzle = nullptr;
    engine::GameObject* systemObject = nullptr;
    SniperAndBallisticsSystem* system = nullptr;
};

}  // namespace game::testing
