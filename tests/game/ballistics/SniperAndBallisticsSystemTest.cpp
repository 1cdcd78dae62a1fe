/*
 * Tests the ballistics system and the bullet flights it starts. A bullet must first be activated,
 * which computes a bore angle for each of the system's zero distances; firing it then starts an
 * engine routine, so the routine count tells whether a shot was accepted. The open-air tests skip
 * the routine and step a flight directly, comparing position and velocity with values worked out
 * by hand. Most tests share a fixture whose Configure hook sets the zero distances.
 */
#include "game/ballistics/SniperAndBallisticsSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ballistics/BulletFlight.h"
#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Vector3;
using game::testing::BallisticsTest;
using game::testing::MakeBullet;

// A level muzzle has pitch 0, so its elevation is 360 degrees, whose single-precision sine is
// not quite 0.
const float kLevelLift = 800.0f * static_cast<float>(std::sin(360.0f * 0.01745329f));

class ZeroDistanceTest : public BallisticsTest {
protected:
    void Configure(SniperAndBallisticsSystem& s) override { s.m_zeroDistances = {100, 200, 300}; }
};

TEST_F(ZeroDistanceTest, CyclingStopsAtBothEndsWithoutAnEvent) {
    int changes = 0;
    auto sub = SniperAndBallisticsSystem::EZeroDistanceChanged.Subscribe([&] { ++changes; });
    // The index starts at 0, so this call has nowhere to go and raises no event. Two calls up
    // reach index 2 (300), a third is ignored, and one down gives index 1 (200).
    system->CycleZeroDistanceDown();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(system->CurrentZeroDistance(), 100.0f);
    system->CycleZeroDistanceUp();
    system->CycleZeroDistanceUp();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(system->CurrentZeroDistance(), 300.0f);
    system->CycleZeroDistanceUp();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(system->m_currentZeroDistanceIndex, 2);
    system->CycleZeroDistanceDown();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(system->CurrentZeroDistance(), 200.0f);
}

TEST_F(ZeroDistanceTest, ActivateBulletFillsTheZeroAnglesOnceAndAnnouncesTheBullet) {
    auto bullet = MakeBullet();
    std::vector<std::shared_ptr<BulletProperties>> activated;
    auto sub = SniperAndBallisticsSystem::EBulletActivated.Subscribe(
        [&](const std::shared_ptr<BulletProperties>& p) { activated.push_back(p); });
    system->ActivateBullet(bullet);
    EXPECT_TRUE(bullet->IsZeroCalculated());
    ASSERT_EQ(bullet->m_calculatedTrajectoryInfo.size(), 3u);
    // Zero angles are pitches in degrees, and a negative pitch raises the bore. A steeper bore is
    // therefore a smaller number, as the 300 against 100 check expects.
    for (const float d : {100.0f, 200.0f, 300.0f}) EXPECT_LT(bullet->GetZeroAngleAtDistance(d), 0);
    // Farther zeros need a steeper bore.
    EXPECT_LT(bullet->GetZeroAngleAtDistance(300), bullet->GetZeroAngleAtDistance(100));
    system->ActivateBullet(bullet);
    // The second activation adds no further entries, yet it announces the bullet again, which is
    // why two events are expected.
    EXPECT_EQ(bullet->m_calculatedTrajectoryInfo.size(), 3u);
    ASSERT_EQ(activated.size(), 2u);
    EXPECT_EQ(activated[0], bullet);
}

TEST_F(BallisticsTest, ZeroingUsesTheGravityOfTheSystemEnvironment) {
    auto normal = MakeBullet();
    const float drop = normal->CalculateTrajectoryForDistance(300, {0, 0, 1}, 0, true).m_position.y;
    system->GlobalEnvironmentProperties()->m_gravityInMetric = -20.0f;
    // A fresh bullet is used so that nothing computed under the first gravity can carry over.
    auto heavy = MakeBullet();
    const float heavyDrop =
        heavy->CalculateTrajectoryForDistance(300, {0, 0, 1}, 0, true).m_position.y;
    // Over the same flight time the drop is proportional to gravity, so the ratio should be 20 /
    // 9.81, about 2.04.
    EXPECT_NEAR(heavyDrop / drop, 20.0 / 9.81, 0.01);
}

TEST_F(BallisticsTest, TheSystemFliesInAPrivateCopyOfTheEnvironment) {
    auto authored = std::make_shared<EnvironmentProperties>();
    // Only one system may be live at a time. With the first still active, the second would destroy
    // itself instead of copying its environment.
    systemObject->SetActive(false);
    auto* second = world.Create("Second");
    // Kept inactive while the component is added, so that the environment is assigned before the
    // system wakes and copies it.
    second->SetActive(false);
    auto* other = second->AddComponent<SniperAndBallisticsSystem>();
    other->m_environmentProperties = authored;
    second->SetActive(true);
    EXPECT_NE(other->GlobalEnvironmentProperties(), authored.get());
    other->GlobalEnvironmentProperties()->m_windSpeedInMetric = Vector3(10, 0, 0);
    EXPECT_EQ(authored->m_windSpeedInMetric, Vector3(0));
}

TEST_F(BallisticsTest, SecondSystemDestroysItself) {
    auto* second = world.Create("Second");
    second->SetActive(false);
    second->AddComponent<SniperAndBallisticsSystem>()->m_environmentProperties =
        std::make_shared<EnvironmentProperties>();
    second->SetActive(true);
    EXPECT_TRUE(world.log().Contains(
        "Ballistics and Sniper System singleton already exists in the scene, deleting object."));
    // No step has run since the activation, so the object is only marked for destruction and can
    // still be queried.
    EXPECT_TRUE(second->IsDestroying());
    EXPECT_EQ(SniperAndBallisticsSystem::instance(), system);
}

TEST_F(BallisticsTest, LookupFindsNoSystemOnceItIsGone) {
    EXPECT_EQ(SniperAndBallisticsSystem::instance(), system);
    engine::Destroy(systemObject);
    world.Step();
    EXPECT_EQ(SniperAndBallisticsSystem::instance(), nullptr);
}

// Authoring mistakes are logged and the system carries on.
TEST(SystemSetupTest, MissingZeroDistancesAndEnvironmentFallBackToTheBoreLine) {
    testing_support::TestWorld world;
    auto* muzzle = world.Create("Muzzle");
    auto* holder = world.Create("Ballistics");
    // The system checks its setup when it becomes active, so the fields are filled in, or left
    // out, while the holder is inactive.
    holder->SetActive(false);
    auto* system = holder->AddComponent<SniperAndBallisticsSystem>();
    system->m_fireTransform = &muzzle->transform();
    system->m_tracersEnabled = false;
    holder->SetActive(true);
    EXPECT_TRUE(world.log().Contains("SniperAndBallisticsSystem has no zero distances"));
    EXPECT_TRUE(world.log().Contains("SniperAndBallisticsSystem has no environment properties"));
    ASSERT_NE(system->GlobalEnvironmentProperties(), nullptr);
    EXPECT_EQ(system->GlobalEnvironmentProperties()->m_gravityInMetric, -9.81f);
    EXPECT_EQ(system->CurrentZeroDistance(), 0.0f);
    // With an empty list there is no index to move to, and the distance stays at 0.
    system->CycleZeroDistanceUp();
    EXPECT_EQ(system->CurrentZeroDistance(), 0.0f);
    auto bullet = MakeBullet();
    system->ActivateBullet(bullet);
    system->FireBallisticsBullet(bullet, nullptr, nullptr);
    // One running routine means the shot was accepted in spite of the missing setup.
    EXPECT_EQ(world.engine().routines().Count(), 1u);
}

TEST_F(BallisticsTest, ShotWithoutAFireTransformIsDropped) {
    auto bullet = MakeBullet();
    system->ActivateBullet(bullet);
    // Cleared only after the activation, so the missing transform is the one thing that can stop
    // this shot.
    system->m_fireTransform = nullptr;
    system->FireBallisticsBullet(bullet, nullptr, nullptr);
    EXPECT_TRUE(world.log().Contains("SniperAndBallisticsSystem has no fire transform"));
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(BallisticsTest, BulletWithoutZeroAnglesIsRefused) {
    auto bullet = MakeBullet();
    // The bullet was never activated, so it has no zero angles to aim with.
    system->FireBallisticsBullet(bullet, nullptr, nullptr);
    EXPECT_TRUE(world.log().Contains("no zero distances calculated"));
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(BallisticsTest, ShotDuringBulletTimeIsDropped) {
    auto bullet = MakeBullet();
    system->ActivateBullet(bullet);
    system->m_isBulletTimeRunning = true;
    system->FireBallisticsBullet(bullet, nullptr, nullptr);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
    // Unlike the other refusals, this one is silent.
    EXPECT_TRUE(world.log().Lines().empty());
}

// The flight's steps run back to back, as the range-card tool runs them.
class OpenAirFlightTest : public BallisticsTest {
protected:
    // Activation comes first because the flight reads the bullet's zero angles when it is
    // constructed.
    BulletFlight MakeFlight(const std::shared_ptr<BulletProperties>& bullet) {
        system->ActivateBullet(bullet);
        return BulletFlight(*system, bullet, nullptr, nullptr, false);
    }
    // Returns the number of steps flown. A step is counted before FinishStep is asked whether to
    // go on, so the last, possibly shorter, step is included.
    static int Run(BulletFlight& flight) {
        int steps = 0;
        while (flight.BeginStep()) {
            flight.Advance();
            ++steps;
            if (!flight.FinishStep()) break;
        }
        return steps;
    }
    // Leaves gravity as the only influence, so expected values can be worked out by hand; tests
    // switch single effects back on.
    static std::shared_ptr<BulletProperties> PlainBullet() {
        auto bullet = MakeBullet(800.0f);
        bullet->m_affectedByAirResistance = false;
        bullet->m_affectedByWind = false;
        bullet->m_affectedBySpinDrift = false;
        return bullet;
    }
    // A single zero at distance 0 keeps the bore on the aim line, so no zeroing lift enters the
    // expected velocities.
    void Configure(SniperAndBallisticsSystem& s) override { s.m_zeroDistances = {0.0f}; }
};

TEST_F(OpenAirFlightTest, LastStepIsShorterAndUsesItsOwnGravity) {
    auto bullet = PlainBullet();
    bullet->m_lifeTime = 0.035f;
    BulletFlight flight = MakeFlight(bullet);
    // 0.035 s splits into three steps of 0.01 s and one of 0.005 s. Gravity then adds 3 * -0.0981
    // - 0.04905 = -0.34335 m/s in total; a full-length last step would give -0.3924.
    EXPECT_EQ(Run(flight), 4);
    EXPECT_NEAR(flight.travelTime, 0.035f, 1e-6f);
    EXPECT_NEAR(flight.stepTime, 0.005f, 1e-6f);
    EXPECT_NEAR(flight.velocity.y, kLevelLift + 3 * -0.0981f + -9.81f * 0.005f, 1e-5f);
    EXPECT_NEAR(flight.gravityVector.y, -9.81f * 0.005f, 1e-6f);
}

TEST_F(OpenAirFlightTest, DefaultLifetimeIsThreeHundredSteps) {
    BulletFlight flight = MakeFlight(MakeBullet());
    const int steps = Run(flight);
    EXPECT_GE(steps, 300);
    EXPECT_LE(steps, 301);  // the float countdown may leave a sliver for one more step
    EXPECT_NEAR(flight.travelTime, 3.0f, 1e-3f);
}

// Angles are in degrees, with elevation the negative of the pitch. The forward axis is flat and of
// unit length, while the right axis has the length of the cosine of the elevation: about 0.985 at
// 10 degrees.
struct AimCase {
    Vector3 euler;
    Vector3 forwardAxis;
    Vector3 rightAxis;
    float elevation;
};

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShotFrameTest : public OpenAirFlightTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(ShotFrameTest, VelocityIsHeldInTheFrameOfTheShot) {
    const AimCase c = GetParam();
    muzzle->transform().SetEulerAngles(c.euler);
    BulletFlight flight = MakeFlight(PlainBullet());
    EXPECT_NEAR(glm::distance(flight.flatFireDir, c.forwardAxis), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(flight.flatFireDirRight, c.rightAxis), 0.0f, 1e-5f);
    const float rad = c.elevation * 0.01745329f;
    EXPECT_NEAR(flight.velocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(flight.velocity.y, 800.0f * std::sin(rad), 2e-3f);
    EXPECT_NEAR(flight.velocity.z, 800.0f * std::cos(rad), 2e-3f);
    flight.BeginStep();
    flight.Advance();
    // Velocity is read after Advance, so the step must move the bullet with its updated velocity.
    // Using the old one would shift the height by 0.0981 * 0.01, about 0.001, ten times the
    // tolerance.
    const Vector3 expected = c.rightAxis * flight.velocity.x * 0.01f +
                             Vector3(0, 1, 0) * flight.velocity.y * 0.01f +
                             c.forwardAxis * flight.velocity.z * 0.01f;
    EXPECT_NEAR(glm::distance(flight.position, expected), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Aims, ShotFrameTest,
    ::testing::Values(AimCase{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.0f},
                      AimCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, 0.0f},
                      AimCase{{-10, 0, 0}, {0, 0, 1}, {std::cos(0.17453292f), 0, 0}, 10.0f},
                      AimCase{{15, 180, 0}, {0, 0, -1}, {-std::cos(0.2617994f), 0, 0}, -15.0f}));

TEST_F(OpenAirFlightTest, CurrentZeroLiftsTheShot) {
    // Replaced before the flight is made, because activation computes angles only for the
    // distances listed at that moment.
    system->m_zeroDistances = {200.0f};
    auto bullet = PlainBullet();
    BulletFlight flight = MakeFlight(bullet);
    const float a = bullet->GetZeroAngleAtDistance(200.0f);
    ASSERT_LT(a, 0.0f);
    // The zero angle is negative, so subtracting its sine term raises the vertical velocity.
    EXPECT_NEAR(flight.velocity.y, kLevelLift - 800.0f * std::sin(a * 0.01745329f), 1e-5f);
}

TEST_F(OpenAirFlightTest, WindGrowsWithTheSquareOfTheFlightTime) {
    system->GlobalEnvironmentProperties()->m_windSpeedInMetric = Vector3(36, 0, 0);
    auto bullet = PlainBullet();
    bullet->m_affectedByWind = true;
    bullet->m_lifeTime = 1.0f;
    BulletFlight flight = MakeFlight(bullet);
    Run(flight);
    // Sum over the steps of wind * 0.1 * km/h-to-m/s * 0.01 * t for t = 0.01 ... 1.
    const double perStep = 36 * 0.1 * 0.277778 * 0.01;
    // A wind of 36 km/h is 10 m/s, so perStep is 0.01 and the drift after 100 steps is 0.01 * 0.01
    // * 5050 = 0.505 m.
    EXPECT_NEAR(flight.position.x, perStep * 0.01 * (100 * 101 / 2), 1e-3);
}

TEST_F(OpenAirFlightTest, SpinDriftPushesRightByTwiceTheDriftCurve) {
    auto bullet = PlainBullet();
    bullet->m_affectedBySpinDrift = true;
    bullet->m_lifeTime = 1.0f;
    BulletFlight flight = MakeFlight(bullet);
    Run(flight);
    // Each increment is the change of the curve times the step, so the sum telescopes.
    const double curve = (flight.stability + 1.2) * 1.02 * std::pow(1.0, 1.09);
    // At t = 1 the power term is 1. A stability of 1.5, for example, would give a curve of 2.7 *
    // 1.02 = 2.754 and a drift of about 0.055.
    EXPECT_NEAR(flight.position.x, 2.0 * curve * 0.01, 1e-4);
    EXPECT_GT(flight.stability, 0.0);
}

// A 0.1 s life is ten steps of 0.01 s. Frames last about 0.0167 s, so a flight catching up with
// the clock would finish in six; at most one step per frame needs ten or more.
TEST_F(BallisticsTest, NormalFlightTakesAtLeastOneFramePerStep) {
    auto bullet = MakeBullet();
    bullet->m_lifeTime = 0.1f;
    Fire(bullet);
    EXPECT_EQ(world.engine().routines().Count(), 1u);
    int frames = 0;
    // The cap of 100 frames ends the loop even if the routine never finishes, and the upper bound
    // below then fails the test.
    while (world.engine().routines().Count() > 0 && frames < 100) {
        world.Step(1.0 / 60.0);
        ++frames;
    }
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
}

}  // namespace
}  // namespace game
