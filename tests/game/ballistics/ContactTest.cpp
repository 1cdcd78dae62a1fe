/*
 * Fires bullets into box colliders and checks what happens at contact: stopping, passing through,
 * glancing off, and the energy and direction left afterwards. Most tests place walls, create a
 * HitRecorder, fire, and step the world until the flight routine ends; a few drive a BulletFlight
 * by hand to look at a single step. Another group covers the look-ahead that decides whether a
 * shot is replayed in bullet time. Walls and surface settings have to be in place before the shot,
 * and recorders have to exist before it to catch its events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ballistics/BallisticSurface.h"
#include "game/ballistics/BulletFlight.h"
#include "game/bullettime/BulletTimeTarget.h"
#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Vector3;
using game::testing::HitRecorder;
using PointHitType = BulletPoint::PointHitType;

// Shots along +z from the origin into walls of real colliders. The bullets fly without drag,
// wind or spin drift unless a test says otherwise, so energies are easy to follow.
class ContactTest : public game::testing::BallisticsTest {
protected:
    // Replaces the 100 m zero distance from the shared SetUp. It takes effect because Configure
    // runs while the system object is still inactive.
    void Configure(SniperAndBallisticsSystem& s) override { s.m_zeroDistances = {0.0f}; }

    // Gravity is the one force left on. At 0.01 s a step the bullet covers 8 m and gains 0.0981
    // m/s downwards, which barely changes its 3200 J.
    static std::shared_ptr<BulletProperties> PlainBullet() {
        auto bullet = game::testing::MakeBullet(800.0f, 10.0f);
        bullet->m_affectedByAirResistance = false;
        bullet->m_affectedByWind = false;
        bullet->m_affectedBySpinDrift = false;
        return bullet;
    }
    // A wall across the line of fire whose front face is at z = front.
    engine::GameObject* Wall(const std::string& name, float front, float thickness) {
        // A box is placed by its centre, so a wall with its front at 50 and a thickness of 1 is
        // centred at 50.5. The 20 m width and height leave room for the bullet's drop.
        return game::testing::AddBox(name, Vector3(0, 0, front + thickness / 2),
                                     Vector3(20, 20, thickness));
    }
    // Ricochet is switched off so that a bullet that fails to penetrate cannot glance off and blur
    // the result.
    static BallisticSurface* Penetrable(engine::GameObject* wall, float consumption = 0.5f) {
        auto* surface = wall->AddComponent<BallisticSurface>();
        surface->m_penetrationEnergyConsumptionPercent = consumption;
        surface->m_ricochetEnabled = false;
        return surface;
    }
    // Flies one step outside the routine system and reads the energy after it. Nothing may stand
    // within the first 8 m, or the probe would measure a contact instead of free flight.
    float EnergyAtFirstStep(const std::shared_ptr<BulletProperties>& bullet) {
        system->ActivateBullet(bullet);
        BulletFlight probe(*system, bullet, nullptr, nullptr, false);
        probe.BeginStep();
        probe.Advance();
        return probe.kineticEnergyInMetric;
    }
};

TEST_F(ContactTest, WallWithoutSurfaceStopsTheBulletWithOneNormalHit) {
    Wall("Wall", 50, 1);
    HitRecorder hits;
    Fire(PlainBullet());
    StepUntilIdle();
    EXPECT_EQ(hits.names, (std::vector<std::string>{"Normal:Wall", "Any"}));
    ASSERT_EQ(hits.any.size(), 1u);
    const BulletPoint& p = *hits.any[0];
    EXPECT_EQ(p.m_hitType, PointHitType::Normal);
    EXPECT_NEAR(p.m_endPoint.z, 50.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(p.m_hitNormal, Vector3(0, 0, -1)), 0.0f, 1e-4f);
    // The direction is the full span from origin to end point, not a unit vector, so its length is
    // the distance covered by the record.
    EXPECT_EQ(p.m_direction, p.m_endPoint - p.m_origin);
    EXPECT_NEAR(p.m_travelTime, 0.07f, 1e-5f);  // 7 steps of 8 m reach 50 m
    // The wall carries no BallisticSurface, and the record has no properties to point to.
    EXPECT_EQ(p.m_properties, nullptr);
    EXPECT_FALSE(p.m_isPointAfterTargetHit);
}

// A wall and the number of half-metre slices it counts as, rounded up: 0.5 m is still one slice,
// 1.0 m is two and 1.2 m is three.
struct WallCase {
    float thickness;
    int slices;
};

class PenetrationTest : public ContactTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(PenetrationTest, EachStartedHalfMetreCostsOneEnergyShare) {
    const WallCase c = GetParam();
    Penetrable(Wall("Plank", 50, c.thickness));
    // The second wall shows that the bullet really flies on, and ends the flight at a known place
    // before its lifetime runs out.
    Wall("Backstop", 80, 1);
    HitRecorder hits;
    Fire(PlainBullet());
    StepUntilIdle();
    ASSERT_EQ(hits.names,
              (std::vector<std::string>{"PenetrationIn:Plank", "Any", "PenetrationOut:Plank", "Any",
                                        "Normal:Backstop", "Any"}));
    const BulletPoint& in = *hits.any[0];
    const BulletPoint& out = *hits.any[1];
    EXPECT_NEAR(in.m_endPoint.z, 50.0f, 1e-3f);
    EXPECT_NEAR(out.m_endPoint.z, 50.0f + c.thickness, 1e-3f);
    EXPECT_EQ(out.m_origin, in.m_endPoint);  // the exit record spans entry to exit
    EXPECT_NEAR(glm::distance(out.m_hitNormal, Vector3(0, 0, 1)), 0.0f, 1e-4f);
    // Energy is multiplied by 0.5 for each slice, so 1.2 m leaves 0.125 of it. Speed goes with the
    // square root of energy, which leaves about 0.354 of the speed.
    EXPECT_NEAR(out.m_kineticEnergy / in.m_kineticEnergy, std::pow(0.5f, c.slices), 1e-3f);
    EXPECT_NEAR(glm::length(out.m_velocity) / glm::length(in.m_velocity),
                std::sqrt(std::pow(0.5f, c.slices)), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Walls, PenetrationTest,
                         ::testing::Values(WallCase{0.3f, 1}, WallCase{0.5f, 1}, WallCase{1.0f, 2},
                                           WallCase{1.2f, 3}));

TEST_F(ContactTest, BulletLeftWithTooLittleEnergyStopsSilentlyInside) {
    // Three slices that each keep a ten-thousandth of the energy turn 3200 J into about 3e-9 J.
    // The bullet counts as stopped in the wall, so neither an exit nor a normal hit follows the
    // entry.
    Penetrable(Wall("Bank", 50, 1.2f), 0.9999f);
    Wall("Backstop", 80, 1);
    HitRecorder hits;
    Fire(PlainBullet());
    StepUntilIdle();
    EXPECT_EQ(hits.names, (std::vector<std::string>{"PenetrationIn:Bank", "Any"}));
    // The flight's routine must end as well, or a stopped bullet would go on taking up frames.
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(ContactTest, RicochetPlateGlancesTheBulletOffWithHalfItsEnergy) {
    // The plate is 1 m thick and centred at y = -1.5, so its top face lies at -1. Five degrees
    // down from the origin, the bullet meets it at 1 / tan(5°), about 11.4 m out.
    auto* plate = game::testing::AddBox("Plate", Vector3(0, -1.5f, 30), Vector3(20, 1, 60));
    auto* surface = plate->AddComponent<BallisticSurface>();
    surface->m_penetrationEnabled = false;
    muzzle->transform().SetEulerAngles({5, 0, 0});  // five degrees down
    HitRecorder hits;
    auto bullet = PlainBullet();
    // No wall stands at the end of the plate, so the short lifetime is what ends this flight.
    bullet->m_lifeTime = 0.2f;
    const float energy = EnergyAtFirstStep(bullet);
    Fire(bullet);
    StepUntilIdle();
    // The shot-frame velocity keeps pointing down, so the bullet skims on and glances again.
    ASSERT_GE(hits.names.size(), 2u);
    EXPECT_EQ(hits.names[0], "Ricochet:Plate");
    EXPECT_EQ(hits.names[1], "Any");
    const BulletPoint& r = *hits.any[0];
    EXPECT_NEAR(r.m_endPoint.y, -1.0f, 1e-3f);
    // The tolerance leaves room for gravity, which brings the contact slightly nearer than the
    // straight line does.
    EXPECT_NEAR(r.m_endPoint.z, 1.0f / std::tan(5.0f * 0.01745329f), 0.05f);
    EXPECT_NEAR(glm::distance(r.m_hitNormal, Vector3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(r.m_kineticEnergy / energy, 0.5f, 2e-3f);
    // Later contacts are compared with the one before: they must lie farther along the plate and
    // again have half the energy.
    for (size_t i = 1; i < hits.any.size(); ++i) {
        EXPECT_EQ(hits.any[i]->m_hitType, PointHitType::Ricochet);
        EXPECT_GT(hits.any[i]->m_endPoint.z, hits.any[i - 1]->m_endPoint.z);
        EXPECT_NEAR(hits.any[i]->m_kineticEnergy / hits.any[i - 1]->m_kineticEnergy, 0.5f, 2e-3f);
    }
}

TEST_F(ContactTest, OverlappingSurfacesWarnAndTheInnerOneIsIgnored) {
    // The hill spans z = 50 to 70 and the rock sits inside it at 60 to 60.5. Twenty metres are 40
    // slices, so the low share of 0.01 is needed for the bullet to get through, with about 0.67 of
    // its energy left.
    Penetrable(Wall("Hill", 50, 20), 0.01f);
    Penetrable(Wall("Rock", 60, 0.5f));
    HitRecorder hits;
    auto bullet = PlainBullet();
    bullet->m_lifeTime = 0.2f;
    Fire(bullet);
    StepUntilIdle();
    EXPECT_TRUE(world.log().Contains(
        "Edge case detected: Two penetrating surfaces overlap, make sure your penetratable "
        "objects are not within each other."));
    EXPECT_EQ(hits.names, (std::vector<std::string>{"PenetrationIn:Hill", "Any",
                                                    "PenetrationOut:Hill", "Any"}));
}

// Thresholds are strict: exactly the minimum energy is not enough.
struct ThresholdCase {
    float penetrateOffset;  // added to the bullet's energy to get the threshold
    float ricochetOffset;
    const char* first;
};

class ThresholdTest : public ContactTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, EnergyAtTheThreshold) {
    const ThresholdCase c = GetParam();
    // Without gravity the speed stays constant, so the energy probed in the first step equals the
    // energy at the wall seven steps later. This has to be set before the probe, because both
    // flights read it.
    system->GlobalEnvironmentProperties()->m_gravityInMetric = 0.0f;
    auto bullet = PlainBullet();
    bullet->m_lifeTime = 0.2f;
    const float energy = EnergyAtFirstStep(bullet);
    auto* surface = Wall("Target", 50, 0.3f)->AddComponent<BallisticSurface>();
    // Penetration is tried first, then ricochet, and a normal hit remains when the energy exceeds
    // neither threshold.
    surface->m_minEnergyToPenetrateInMetrics = energy + c.penetrateOffset;
    surface->m_minEnergyToRicochetInMetrics = energy + c.ricochetOffset;
    HitRecorder hits;
    Fire(bullet);
    StepUntilIdle();
    ASSERT_FALSE(hits.names.empty());
    // Just the first event is compared, as a bullet that gets through or glances off may raise
    // more.
    EXPECT_EQ(hits.names[0], c.first);
}

// The offset of 0.001 is small but not lost: floats near 3200 are about 0.00024 apart, so the
// threshold really ends up below the bullet's energy.
INSTANTIATE_TEST_SUITE_P(Thresholds, ThresholdTest,
                         ::testing::Values(ThresholdCase{0.0f, -1.0f, "Ricochet:Target"},
                                           ThresholdCase{0.0f, 0.0f, "Normal:Target"},
                                           ThresholdCase{-0.001f, 0.0f, "PenetrationIn:Target"},
                                           ThresholdCase{1.0f, 1.0f, "Normal:Target"}));

TEST_F(ContactTest, MissingTracerPoolStillRaisesTheHits) {
    system->m_tracersEnabled = true;  // no pool at all: every shot lacks a tracer
    Wall("Wall", 50, 1);
    HitRecorder hits;
    Fire(PlainBullet());
    StepUntilIdle();
    EXPECT_EQ(hits.names, (std::vector<std::string>{"Normal:Wall", "Any"}));
}

// Bullet time: a target beyond the minimum distance is replayed; one exactly at it is not.
class LookAheadTest : public ContactTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because it creates the system that the next lines configure.
        ContactTest::SetUp();
        system->m_bulletTimeEnabled = true;
        system->BulletTimeSkipPoint = true;
        // The path is copied out of the callback, so the points can still be examined after the
        // replay has moved on.
        started = SniperAndBallisticsSystem::EBulletTimeStarted.Subscribe(
            [this](engine::Ref<engine::Transform>, engine::Ref<engine::Transform>,
                   std::vector<BulletPointPtr>& path, float) { recorded = path; });
        model = world.Create("BulletModel");
        model->SetActive(false);
        deer = Wall("Deer", 100, 1);
        deer->AddComponent<BulletTimeTarget>();
    }
    // Where a normal flight meets the deer, measured as the look-ahead measures it.
    float HitDistance() {
        HitRecorder hits;
        Fire(PlainBullet());
        StepUntilIdle();
        return glm::distance(muzzle->transform().position(), hits.any.at(0)->m_endPoint);
    }
    void FireWithBulletTime() { Fire(PlainBullet(), &muzzle->transform(), &model->transform()); }

    engine::Subscription started;
    engine::GameObject* model = nullptr;
    engine::GameObject* deer = nullptr;
    std::vector<BulletPointPtr> recorded;
};

TEST_F(LookAheadTest, TargetExactlyAtTheMinimumDistanceIsFlownNormally) {
    system->m_btMinDistance = HitDistance();
    HitRecorder hits;
    FireWithBulletTime();
    EXPECT_FALSE(system->BulletTimeRunning());
    EXPECT_TRUE(hits.names.empty());  // only the normal re-run raises events, frames later
    StepUntilIdle();
    EXPECT_EQ(hits.names, (std::vector<std::string>{"Normal:Deer", "Any"}));
}

TEST_F(LookAheadTest, TargetBeyondTheMinimumDistanceIsReplayed) {
    // The next smaller float is the least change that puts the target beyond the minimum, which
    // pins the comparison from the other side.
    system->m_btMinDistance = std::nextafter(HitDistance(), 0.0f);
    HitRecorder hits;
    FireWithBulletTime();
    EXPECT_TRUE(system->BulletTimeRunning());
    // Skipping plays the path in the frame of the shot: every step recorded, the hit among them.
    EXPECT_EQ(hits.names, (std::vector<std::string>{"Normal:Deer", "Any"}));
    ASSERT_GE(recorded.size(), 2u);
    int after = 0;
    for (const auto& point : recorded) after += point->m_isPointAfterTargetHit;
    EXPECT_EQ(after, 0);  // the bullet stopped at the deer, so nothing follows it
    EXPECT_EQ(recorded.back()->m_hitType, PointHitType::Normal);
    EXPECT_EQ(recorded.front()->m_hitType, PointHitType::None);
    EXPECT_EQ(recorded.front()->m_hitTransform, nullptr);
    EXPECT_EQ(recorded.front()->m_hitNormal, Vector3(0));
    // The replay outlasts the frame in which its path was played, and 2.1 s is enough for it to
    // finish.
    world.StepSeconds(2.1);
    EXPECT_FALSE(system->BulletTimeRunning());
}

TEST_F(LookAheadTest, FiveStepsAreRecordedPastAPenetratedTarget) {
    // The deer is 1 m thick and costs two slices of 0.1, so the bullet leaves it with 0.81 of its
    // energy and has a path to record behind it.
    Penetrable(deer, 0.1f);
    system->m_btMinDistance = 90.0f;
    FireWithBulletTime();
    ASSERT_TRUE(system->BulletTimeRunning());
    int after = 0;
    for (const auto& point : recorded) after += point->m_isPointAfterTargetHit;
    EXPECT_EQ(after, SniperAndBallisticsSystem::MAX_ITERATION_AFTERBTIMETARGET);
    // With five points after the target at the end of the path, the sixth from the end is the hit
    // itself. It must not be flagged as coming after.
    EXPECT_FALSE(recorded[recorded.size() - 6]->m_isPointAfterTargetHit);
    EXPECT_EQ(recorded[recorded.size() - 6]->m_hitType, PointHitType::PenetrationIn);
}

TEST_F(LookAheadTest, TargetStoppingTheBulletInItsFirstStepIsReplayedFromOnePoint) {
    // The hare stands at 5 m, inside the first 8 m step, and has no surface to let the bullet
    // through. The path therefore consists of the contact point alone, and the deer behind is not
    // reached.
    Wall("Hare", 5, 1)->AddComponent<BulletTimeTarget>();
    system->m_btMinDistance = 1.0f;
    HitRecorder hits;
    FireWithBulletTime();
    ASSERT_TRUE(system->BulletTimeRunning());
    EXPECT_EQ(recorded.size(), 1u);
    EXPECT_EQ(hits.names, (std::vector<std::string>{"Normal:Hare", "Any"}));
    world.StepSeconds(2.1);
    EXPECT_FALSE(system->BulletTimeRunning());
}

TEST_F(LookAheadTest, InactiveTargetIsNoBulletTimeTarget) {
    deer->GetComponent<BulletTimeTarget>()->SetActivation(false);
    // The deer is about 100 m away, far beyond this minimum, so distance cannot be what prevents
    // the replay.
    system->m_btMinDistance = 10.0f;
    FireWithBulletTime();
    EXPECT_FALSE(system->BulletTimeRunning());
}

// A wall met a given distance into the first 8 m step: the step's time is cut to the share of
// the ray flown, measured before the ricochet backs the bullet out of the wall.
class StepShareTest : public ContactTest, public ::testing::WithParamInterface<float> {};

TEST_P(StepShareTest, ContactStepLastsTheShareOfTheRayFlown) {
    const float into = GetParam();
    auto* surface = Wall("Plate", into, 1)->AddComponent<BallisticSurface>();
    // With penetration off, the bullet's 3200 J is well above the ricochet threshold, so it
    // glances off even when it meets the plate head on.
    surface->m_penetrationEnabled = false;
    auto bullet = PlainBullet();
    system->ActivateBullet(bullet);
    BulletFlight flight(*system, bullet, nullptr, nullptr, false);
    ASSERT_TRUE(flight.BeginStep());
    flight.Advance();
    ASSERT_EQ(flight.hitType, PointHitType::Ricochet);
    const float rayLength = 8.0f;  // 800 m/s over 0.01 s, gravity aside
    // A plate 4 m into the step gives 4 / 8, so the step lasts 0.005 s instead of 0.01 s. The
    // values 0.05 and 7.95 test the two ends of the step.
    EXPECT_NEAR(flight.stepTime / BulletProperties::DEFAULT_STEPTIME, into / rayLength, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(IntoTheStep, StepShareTest, ::testing::Values(0.05f, 4.0f, 7.95f));

// One plate setting and whether shots at it should leave the vertical plane of fire.
struct RicochetDeflectionCase {
    const char* name;
    float towardsShooter;  // degrees the plate's top face is turned towards the muzzle
    float range;           // authored deflection, degrees
    bool veersSideways;
};

class RicochetDeflectionTest : public ContactTest,
                               public ::testing::WithParamInterface<RicochetDeflectionCase> {};

// Only a plate that faces the shooter has a side axis; on a level plate the deflection keeps
// the bullet in its plane of fire, however the plate's normal is rounded.
TEST_P(RicochetDeflectionTest, SideAxisComesFromThePlateNormal) {
    const RicochetDeflectionCase& c = GetParam();
    auto* plate = game::testing::AddBox("Plate", Vector3(0, -1.5f, 30), Vector3(20, 1, 60));
    // A negative angle raises the far end of the plate, which turns its top face back towards the
    // muzzle.
    plate->transform().SetRotation(engine::math::Euler(-c.towardsShooter, 0, 0));
    auto* surface = plate->AddComponent<BallisticSurface>();
    surface->m_penetrationEnabled = false;
    surface->m_ricochetDeflectionAngles = {c.range, c.range};
    // The backstop is 400 m wide so that bullets thrown far to the side still hit something and
    // leave a point to measure.
    game::testing::AddBox("Backstop", Vector3(0, 0, 90), Vector3(400, 400, 1));
    muzzle->transform().SetEulerAngles({5, 0, 0});
    HitRecorder hits;
    // The deflection draws on the random generator. Several fixed seeds keep the runs repeatable
    // without hanging the result on a single draw.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::Random::InitState(seed);
        // One recorder serves the four shots, so the hits of the previous shot have to be removed
        // first.
        hits.any.clear();
        auto bullet = PlainBullet();
        bullet->m_lifeTime = 0.3f;
        Fire(bullet);
        StepUntilIdle();
        ASSERT_FALSE(hits.any.empty());
        EXPECT_EQ(hits.any.front()->m_hitType, PointHitType::Ricochet);
        float sideways = 0.0f;
        // Takes the largest sideways distance of any recorded hit, since the first contact on the
        // plate comes before the deflection can show.
        for (const BulletPointPtr& p : hits.any)
            sideways = std::max(sideways, std::fabs(p->m_endPoint.x));
        if (c.veersSideways)
            EXPECT_GT(sideways, 0.5f) << "seed " << seed;
        else
            EXPECT_LT(sideways, 1e-3f) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Plates, RicochetDeflectionTest,
                         ::testing::Values(RicochetDeflectionCase{"LevelWithoutRange", 0, 0, false},
                                           RicochetDeflectionCase{"LevelWithRange", 0, 10, false},
                                           RicochetDeflectionCase{"FacingWithoutRange", 10, 0,
                                                                  false},
                                           RicochetDeflectionCase{"FacingWithRange", 10, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exit turns the velocity by the authored amount on each axis, then keeps its speed.
TEST_F(ContactTest, ExitDeflectsEachAxisByTheAuthoredAmount) {
    auto* surface = Penetrable(Wall("Plank", 50, 0.3f));
    surface->m_penetrationDeflectionAngles = {3, 3};
    Wall("Backstop", 80, 1);
    for (uint32_t seed : {5u, 6u, 7u}) {
        engine::Random::InitState(seed);
        HitRecorder hits;
        Fire(PlainBullet());
        StepUntilIdle();
        ASSERT_GE(hits.any.size(), 2u);
        ASSERT_EQ(hits.any[1]->m_hitType, PointHitType::PenetrationOut);
        const Vector3 in = hits.any[0]->m_velocity;
        const Vector3 out = hits.any[1]->m_velocity;
        // Gravity of the exit step comes first; the turn is then scaled back to the speed.
        const Vector3 before = in + Vector3(0, -9.81f * BulletProperties::DEFAULT_STEPTIME, 0);
        // The plank took energy, so the exit velocity is stretched back to the earlier speed
        // before the two are compared. Adding 3 m/s on x and y to about 800 m/s and scaling back
        // costs z about 18 / 1600, or 0.011 m/s, which the tolerance covers.
        const Vector3 turned = out / glm::length(out) * glm::length(before) - before;
        // The sign of the turn may differ from seed to seed, so just its size is compared.
        EXPECT_NEAR(std::fabs(turned.x), 3.0f, 0.05f) << "seed " << seed;
        EXPECT_NEAR(std::fabs(turned.y), 3.0f, 0.05f) << "seed " << seed;
        EXPECT_NEAR(std::fabs(turned.z), 0.0f, 0.05f) << "z is lost to the speed clamp";
    }
}

// A time scale, how long to wait in real seconds, and whether the bullet should have arrived by
// then.
struct PacingCase {
    const char* name;
    float timeScale;
    double realSeconds;
    bool arrives;
};

class FlightPacingTest : public ContactTest, public ::testing::WithParamInterface<PacingCase> {};

// A wall 76 m out is ten 8 m steps, 0.1 s of game time: a hundredfold slower in bullet time,
// not at all while the game is paused.
TEST_P(FlightPacingTest, StepsWaitInGameTime) {
    const PacingCase& c = GetParam();
    Wall("Wall", 76, 1);
    HitRecorder hits;
    // Set before the shot, so that the slower pace applies from the first step.
    engine::Time::SetTimeScale(c.timeScale);
    Fire(PlainBullet());
    world.StepSeconds(c.realSeconds);
    EXPECT_EQ(!hits.any.empty(), c.arrives);
    // Time must run normally again before the next call, as a paused flight would still be waiting
    // when the frame limit is reached.
    engine::Time::SetTimeScale(1.0f);
    StepUntilIdle();
    ASSERT_EQ(hits.any.size(), 1u) << "the flight goes on once time runs again";
    EXPECT_NEAR(hits.any[0]->m_endPoint.z, 76.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    TimeScales, FlightPacingTest,
    ::testing::Values(PacingCase{"FullSpeedArrives", 1.0f, 0.25, true},
                      PacingCase{"BulletTimeIsStillShortOfIt", 0.01f, 5.0, false},
                      PacingCase{"BulletTimeArrivesInAHundredTimesAsLong", 0.01f, 15.0, true},
                      PacingCase{"PausedNeverMoves", 0.0f, 30.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
