#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "tests/support/TestWorld.h"

namespace game::testing {

// A world with physics, the on-screen controls, and the ballistic system firing from a muzzle
// at the origin along +z with zero distances 100, 200 and 300 m.
class RigTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A fast bullet without wind, drag or spin, so its path is easy to reason about.
    static std::shared_ptr<BulletProperties> Bullet(float muzzleVelocity = 800.0f);
    // An inactive object, to be configured before its creation step runs.
    engine::GameObject* Inactive(const std::string& name);
    // An inactive UI object with a text.
    engine::GameObject* TextObject(const std::string& name);
    std::string TextOf(const engine::GameObject& object) const;

    testing_support::TestWorld world;
    engine::GameObject* muzzle = nullptr;
    SniperAndBallisticsSystem* system = nullptr;
};

}  // namespace game::testing
