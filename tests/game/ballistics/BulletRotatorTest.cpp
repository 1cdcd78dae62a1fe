/*
 * Checks that a bullet's visual model spins about its flight axis at a rate set by the replay's
 * virtual time scale, independent of the engine's time scale.
 */
#include "game/ballistics/BulletRotator.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Vector3;

class BulletRotatorTest : public game::testing::BallisticsTest {};

TEST_F(BulletRotatorTest, BulletModelSpinsAtTheReplaySpeedInRealTime) {
    auto* bullet = world.Create("BulletModel");
    auto* visuals = world.Create("Visuals");
    visuals->transform().SetParent(&bullet->transform());
    auto* rotator = bullet->AddComponent<BulletRotator>();
    rotator->m_visuals = &visuals->transform();
    system->BulletTimeVirtualTimescale = 0.5f;
    engine::Time::SetTimeScale(0.01f);  // the world crawls; the spin follows real time
    world.Step(0.1);
    const Vector3 forward = visuals->transform().forward();
    EXPECT_NEAR(glm::distance(forward, Vector3(0, 0, 1)), 0.0f, 1e-5f);  // spins about its axis
    // 500 degrees per second over 0.1 s at half speed is 25 degrees, turned backwards to 335. Game
    // time would have given just a quarter of a degree.
    EXPECT_NEAR(visuals->transform().localEulerAngles().z, 360.0f - 500.0f * 0.1f * 0.5f, 1e-3f);
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace game
