/*
 * Runs a wind randomizer against the system's global wind and checks when the wind changes, how
 * far it strays and that a pause stops it. Each test adds the component through AddRandomizer,
 * moves time forward by hand and compares the global wind with the fixed starting value.
 */
#include "game/ballistics/WindRandomizer.h"

#include <gtest/gtest.h>

#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Vector3;

class WindRandomizerTest : public game::testing::BallisticsTest {
protected:
    WindRandomizer* AddRandomizer(const Vector3& randomization, float speed) {
        // The wind is set before the component exists, so the value it remembers as the original
        // is kWind.
        system->GlobalEnvironmentProperties()->m_windSpeedInMetric = kWind;
        auto* randomizer = world.Create("Wind")->AddComponent<WindRandomizer>();
        randomizer->m_randomization = randomization;
        randomizer->m_randomizationSpeed = speed;
        return randomizer;
    }
    Vector3 Wind() const { return system->GlobalEnvironmentProperties()->m_windSpeedInMetric; }

    const Vector3 kWind{10.0f, 0.0f, -5.0f};
};

TEST_F(WindRandomizerTest, NoRandomizationKeepsTheStartingWind) {
    AddRandomizer(Vector3(0.0f), 3.0f);
    world.StepSeconds(3.0);
    EXPECT_EQ(Wind(), kWind);
}

TEST_F(WindRandomizerTest, ChangesOnlyAfterMoreThanFourTenthsOfASecond) {
    WindRandomizer* randomizer = AddRandomizer(Vector3(4.0f, 1.0f, 2.0f), 1.0f);
    world.Step(0.1);
    // The first step lets the component start; clearing the timer then gives a known zero. Four
    // steps of 0.1 s reach 0.4 s, which is not yet more than the limit, and the extra 0.05 s
    // passes it.
    randomizer->m_timer = 0.0f;
    world.Step(0.1, 4);
    EXPECT_EQ(Wind(), kWind);
    EXPECT_EQ(randomizer->m_originalWindSpeed, kWind);
    world.Step(0.05);
    EXPECT_NE(Wind(), kWind);
    EXPECT_EQ(randomizer->m_timer, 0.0f);
    // Four more seconds bring several changes. Each must stay within the range around the original
    // wind, so deviations may not add up from one change to the next.
    for (int i = 0; i < 40; ++i) {
        world.Step(0.1);
        const Vector3 deviation = Wind() - kWind;
        EXPECT_LE(std::abs(deviation.x), 4.0f);
        EXPECT_LE(std::abs(deviation.y), 1.0f);
        EXPECT_LE(std::abs(deviation.z), 2.0f);
    }
}

TEST_F(WindRandomizerTest, HaltsWhileTheGameIsPaused) {
    AddRandomizer(Vector3(4.0f), 1.0f);
    world.Step();
    engine::Time::SetTimeScale(0.0f);
    world.Step(0.1, 20);
    EXPECT_EQ(Wind(), kWind);
    // The time scale is static state, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace game
