/*
 * Tests the defaults of a bullet asset and the simulation that zeroes it.
 * CalculateTrajectoryForDistance flies a shot in fixed time steps to a distance and, unless the
 * query is dynamic, keeps the result in a list on the bullet. Entries made with a zero distance of
 * 0 also carry the angle that later shots use to correct for drop, so the order of queries on one
 * bullet affects the answers. The tests make a new bullet whenever they need an empty list.
 */
#include "game/ballistics/BulletProperties.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Vector3;
using game::testing::MakeBullet;

const Vector3 kForward{0.0f, 0.0f, 1.0f};

// The getters return the metric fields, which are the ones the flight works with. Mass() gives 16
// while the display field m_mass holds 12, so the two cannot stand in for each other.
TEST(BulletPropertiesTest, NewAssetDefaults) {
    const BulletProperties bullet;
    EXPECT_FLOAT_EQ(bullet.StepTime(), 0.01f);
    EXPECT_FLOAT_EQ(bullet.LifeTime(), 3.0f);
    EXPECT_FLOAT_EQ(bullet.MuzzleVelocity(), 500.0f);
    EXPECT_FLOAT_EQ(bullet.Mass(), 16.0f);
    EXPECT_FLOAT_EQ(bullet.Diameter(), 9.0f);
    EXPECT_FLOAT_EQ(bullet.Length(), 29.69f);
    EXPECT_FLOAT_EQ(bullet.BarrelTwist(), 254.0f);
    EXPECT_FLOAT_EQ(bullet.BallisticCoefficient(), 0.295f);
    EXPECT_EQ(bullet.DragModel(), BallisticsUtility::DragGModel::G1);
    EXPECT_TRUE(bullet.UseWind());
    EXPECT_TRUE(bullet.UseAirResistance());
    EXPECT_TRUE(bullet.UseSpinDrift());
    EXPECT_FALSE(bullet.IsZeroCalculated());
    // The display fields of a new asset do not match its metric ones.
    EXPECT_FLOAT_EQ(bullet.m_mass, 12.0f);
    EXPECT_FLOAT_EQ(bullet.m_length, 30.0f);
}

TEST(ZeroingTest, DragFreeBulletReachesHundredMetresInThirteenSteps) {
    auto bullet = MakeBullet(800.0f);
    bullet->m_affectedByAirResistance = false;
    // A step of 0.01 s covers 8 m. After 12 steps the bullet is at 96 m, still short of the mark,
    // and the 13th takes it to 104 m.
    const auto info = bullet->CalculateTrajectoryForDistance(100.0f, kForward, 0.0f, false);
    EXPECT_NEAR(info.m_time, 0.13f, 1e-6f);
    EXPECT_EQ(info.m_position.z, 100.0f);  // the requested distance, not the overshoot to 104
    EXPECT_EQ(info.m_position.x, 0.0f);
    // 13 steps of -0.0981 m/s each, moved after every change: -0.000981 * (1 + ... + 13).
    EXPECT_NEAR(info.m_position.y, -0.000981f * 91.0f, 1e-6f);
    // The angle is that of the drop seen from the muzzle, with the flown path of 0.13 * 800 = 104
    // m as the long side. The drop of about 0.0893 m gives about -0.049 degrees.
    const double expectedAngle = std::asin(-0.000981 * 91.0 / (0.13 * 800.0)) * 180.0 / M_PI;
    EXPECT_NEAR(info.m_calculatedZeroAngle, expectedAngle, 1e-5);
    EXPECT_LT(info.m_calculatedZeroAngle, 0.0f);
    EXPECT_EQ(info.m_givenZeroDistance, 0.0f);
}

TEST(ZeroingTest, ZeroedShotComesBackToTheLineOfSightAtTheZeroDistance) {
    auto bullet = MakeBullet(800.0f);
    // This query has to come first. It stores the angle for 200 m, and without an entry at that
    // distance the angle lookup gives 0, which would leave the shots below uncorrected.
    bullet->CalculateTrajectoryForDistance(200.0f, kForward, 0.0f, false);
    const auto atZero = bullet->CalculateTrajectoryForDistance(200.0f, kForward, 200.0f, false);
    const auto nearer = bullet->CalculateTrajectoryForDistance(100.0f, kForward, 200.0f, false);
    const auto farther = bullet->CalculateTrajectoryForDistance(400.0f, kForward, 200.0f, false);
    EXPECT_NEAR(atZero.m_position.y, 0.0f, 0.02f);
    // A shot angled up to meet the line of sight at 200 m is still above it halfway there and well
    // below it at 400 m.
    EXPECT_GT(nearer.m_position.y, 0.02f);
    EXPECT_LT(farther.m_position.y, -0.2f);
    EXPECT_EQ(farther.m_calculatedZeroAngle, 0.0f);  // only zero-0 entries carry an angle
    // Drag makes the bullet slower than the drag-free 800 m/s.
    EXPECT_GT(farther.m_time, 0.5f);
}

TEST(ZeroingTest, CacheIsKeyedByExactDistanceAndZero) {
    auto bullet = MakeBullet();
    const auto first = bullet->CalculateTrajectoryForDistance(150.0f, kForward, 0.0f, false);
    EXPECT_EQ(bullet->m_calculatedTrajectoryInfo.size(), 1u);
    bullet->CalculateTrajectoryForDistance(150.0f, kForward, 0.0f, false);
    EXPECT_EQ(bullet->m_calculatedTrajectoryInfo.size(), 1u);
    // The next float after 150 gets an entry of its own, so distances are matched exactly and not
    // within a tolerance. The same distance with another zero makes the third entry.
    bullet->CalculateTrajectoryForDistance(std::nextafter(150.0f, 200.0f), kForward, 0.0f, false);
    bullet->CalculateTrajectoryForDistance(150.0f, kForward, 100.0f, false);
    EXPECT_EQ(bullet->m_calculatedTrajectoryInfo.size(), 3u);

    // A dynamic query computes afresh and leaves the cache alone.
    bullet->m_calculatedTrajectoryInfo[0].m_time = 42.0f;
    const auto dynamic = bullet->CalculateTrajectoryForDistance(150.0f, kForward, 0.0f, true);
    EXPECT_EQ(dynamic.m_time, first.m_time);
    EXPECT_EQ(bullet->m_calculatedTrajectoryInfo.size(), 3u);
    EXPECT_EQ(bullet->CalculateTrajectoryForDistance(150.0f, kForward, 0.0f, false).m_time, 42.0f);
}

// The lookup goes by distance alone and stops at the first match. An entry made for another zero
// distance therefore hides a later one that does carry an angle.
TEST(ZeroingTest, ZeroAngleComesFromTheFirstEntryAtThatDistance) {
    auto bullet = MakeBullet();
    EXPECT_EQ(bullet->GetZeroAngleAtDistance(300.0f), 0.0f);
    bullet->CalculateTrajectoryForDistance(300.0f, kForward, 100.0f, false);
    bullet->CalculateTrajectoryForDistance(300.0f, kForward, 0.0f, false);
    // The scope's entry came first and carries no angle.
    EXPECT_EQ(bullet->GetZeroAngleAtDistance(300.0f), 0.0f);

    auto other = MakeBullet();
    other->CalculateTrajectoryForDistance(300.0f, kForward, 0.0f, false);
    EXPECT_LT(other->GetZeroAngleAtDistance(300.0f), 0.0f);
    // An entry at 300 m does not answer for 299 m: there is no interpolation and no nearest match.
    EXPECT_EQ(other->GetZeroAngleAtDistance(299.0f), 0.0f);
}

// The distance is tested after a step has been flown, so even a distance of 0 takes 0.01 s. The
// position still reports the requested 0 and not the 8 m covered.
TEST(ZeroingTest, DistanceOfZeroStillSimulatesOneStep) {
    auto bullet = MakeBullet(800.0f);
    const auto info = bullet->CalculateTrajectoryForDistance(0.0f, kForward, 0.0f, false);
    EXPECT_NEAR(info.m_time, 0.01f, 1e-7f);
    EXPECT_EQ(info.m_position.z, 0.0f);
}

// Without forward speed the distance can never be reached, so a step that gains no ground has to
// end the loop.
TEST(ZeroingTest, BulletThatCannotMoveForwardEndsTheSimulation) {
    auto bullet = MakeBullet(0.0f);
    const auto info = bullet->CalculateTrajectoryForDistance(100.0f, kForward, 0.0f, false);
    EXPECT_NEAR(info.m_time, 0.01f, 1e-7f);
}

// Drag on a slow bullet that falls ever faster shrinks its forward speed towards nothing, so its
// range stalls short of a far mark; the simulation ends there instead of spinning for ever.
TEST(ZeroingTest, DistanceBeyondTheBulletsReachEndsWhereItStalls) {
    auto bullet = MakeBullet(50.0f);
    const auto shot = bullet->SimulateFlatShot(2000.0f, 0.0f, -9.81f);
    EXPECT_LT(shot.position.z, 2000.0f);
    // Covering 500 m at no more than 50 m/s takes at least 10 s, so this simulation is not bound
    // by the bullet's 3 s lifetime.
    EXPECT_GT(shot.position.z, 500.0f);
    const auto info = bullet->CalculateTrajectoryForDistance(2000.0f, kForward, 0.0f, true);
    EXPECT_EQ(info.m_time, shot.time);
    // The reported z is the requested distance even though the bullet stalled before it, so z
    // cannot be used to tell whether the mark was reached.
    EXPECT_EQ(info.m_position.z, 2000.0f);
}

}  // namespace
}  // namespace game
