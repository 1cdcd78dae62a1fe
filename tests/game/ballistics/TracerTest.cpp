/*
 * Fires bullets through the ballistics system with a one-copy pool of tracers or trajectory lines,
 * and checks when the pooled object is switched on, where it is and when it goes back. The
 * fixtures wire the pool into the system in Configure; the tests then call Fire, which already
 * runs the first step of the flight, and advance the frames by hand. Because the pool holds a
 * single copy, one counter or one line renderer is enough to observe a shot, and a second shot
 * still in flight finds nothing free.
 */
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/render/LineRenderer.h"
#include "game/ballistics/ObjectPooler.h"
#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Vector3;

// Counts how often the object it sits on is switched on.
class EnableCounter : public engine::Component {
public:
    void OnEnable() override { ++enabled; }
    int enabled = 0;
};

class TracerTest : public game::testing::BallisticsTest {
protected:
    void Configure(SniperAndBallisticsSystem& s) override {
        pool = game::testing::MakePool(world, "TracerPool", "Tracer", 1);
        // Keeps the component of the last copy visited, which is enough because the pool was made
        // with one copy.
        for (auto& copy : pool->m_pooledObjects) counter = copy->AddComponent<EnableCounter>();
        s.m_tracersEnabled = true;
        s.m_tracerPooler = pool;
        // No delay, so the tracer has to be visible in the very frame of the shot; the delayed
        // case overrides this value.
        s.m_enableTracerAfterTime = 0.0f;
    }
    engine::GameObject* Tracer() const { return pool->m_pooledObjects[0].get(); }

    ObjectPooler* pool = nullptr;
    EnableCounter* counter = nullptr;
};

TEST_F(TracerTest, TracerShowsAtTheMuzzleFromTheFirstFrameAndReturnsAtTheEnd) {
    muzzle->transform().SetPosition({1, 2, 3});
    auto bullet = game::testing::MakeBullet();
    bullet->m_lifeTime = 0.2f;
    Fire(bullet);
    EXPECT_TRUE(Tracer()->activeSelf());
    // Placed at the muzzle, then carried along the first step within the same frame.
    const Vector3 first = Tracer()->transform().position();
    EXPECT_NEAR(first.x, 1.0f, 0.01f);
    EXPECT_NEAR(first.y, 2.0f, 0.01f);
    EXPECT_GT(first.z, 3.0f);
    // One step covers about 8 m, so after the first step the tracer has left z = 3 but is at most
    // at z = 11.
    EXPECT_LE(first.z, 3.0f + 8.0f);
    EXPECT_NEAR(glm::distance(Tracer()->transform().forward(), Vector3(0, 0, 1)), 0.0f, 1e-5f);
    world.Step(1.0 / 60.0, 3);
    EXPECT_GT(Tracer()->transform().position().z, 3.0f + 8.0f);  // it follows the bullet
    StepUntilIdle();
    EXPECT_FALSE(Tracer()->activeSelf());
    // A tracer that was returned and taken again during the same flight would raise this to 2.
    EXPECT_EQ(counter->enabled, 1);
}

TEST_F(TracerTest, DelayedTracerAppearsOnceTheFlightIsOldEnough) {
    system->m_enableTracerAfterTime = 0.05f;
    auto bullet = game::testing::MakeBullet();
    Fire(bullet);
    EXPECT_FALSE(Tracer()->activeSelf());
    // Stops counting once the tracer is active, because the loop's first condition fails before
    // the increment. The limit of 20 ends the loop if the tracer never shows.
    int frames = 0;
    while (!Tracer()->activeSelf() && frames++ < 20) world.Step(1.0 / 60.0);
    // Steps of 0.01 s, one per frame: the sixth step is the first past 0.05 s.
    EXPECT_EQ(frames, 5);
    // Six steps of about 8 m put the bullet near 48 m, so a tracer beyond 30 m has joined the
    // bullet instead of starting at the muzzle.
    EXPECT_GT(Tracer()->transform().position().z, 30.0f);
}

TEST_F(TracerTest, NoTracerWithChanceZeroOrTracersOff) {
    system->m_tracerChance = 0.0f;
    Fire(game::testing::MakeBullet());
    StepUntilIdle();
    // Chance goes back to one so that the switch alone accounts for the second shot having no
    // tracer.
    system->m_tracerChance = 1.0f;
    system->m_tracersEnabled = false;
    Fire(game::testing::MakeBullet());
    StepUntilIdle();
    EXPECT_EQ(counter->enabled, 0);
}

TEST_F(TracerTest, ExhaustedPoolLeavesTheSecondShotWithoutATracer) {
    auto bullet = game::testing::MakeBullet();
    Fire(bullet);
    Fire(bullet);
    // Both flights are running: the second shot goes ahead although the first one holds the only
    // tracer.
    EXPECT_EQ(world.engine().routines().Count(), 2u);
    StepUntilIdle();
    EXPECT_EQ(counter->enabled, 1);
    EXPECT_FALSE(Tracer()->activeSelf());
}

TEST_F(TracerTest, ShotWithoutAFreeTracerStillRaisesItsHits) {
    // The box is 1 m thick around z = 40.5, so its near face is at 40 m.
    game::testing::AddBox("Wall", Vector3(0, 0, 40.5f), Vector3(20, 20, 1));
    game::testing::HitRecorder hits;
    auto bullet = game::testing::MakeBullet();
    Fire(bullet);
    Fire(bullet);
    StepUntilIdle();
    EXPECT_EQ(hits.names, (std::vector<std::string>{"Normal:Wall", "Any", "Normal:Wall", "Any"}));
    EXPECT_EQ(counter->enabled, 1);
}

TEST_F(TracerTest, LookAheadNeverTakesATracerAndItsRerunDoes) {
    system->m_bulletTimeEnabled = true;
    auto started = SniperAndBallisticsSystem::EBulletTimeStarted.Subscribe(
        [](engine::Ref<engine::Transform>, engine::Ref<engine::Transform>,
           std::vector<BulletPointPtr>&, float) {});
    auto* model = world.Create("BulletModel");
    auto bullet = game::testing::MakeBullet();
    bullet->m_lifeTime = 0.5f;
    Fire(bullet, &muzzle->transform(), &model->transform());
    // The look-ahead found nothing in open air and handed over to a normal flight at once.
    EXPECT_EQ(world.engine().routines().Count(), 1u);
    // One activation covers both passes. If the look-ahead had also taken and returned a tracer,
    // the count would be 2.
    EXPECT_EQ(counter->enabled, 1);
    EXPECT_FALSE(system->BulletTimeRunning());
    StepUntilIdle();
    EXPECT_EQ(counter->enabled, 1);
}

class TrajectoryLineTest : public game::testing::BallisticsTest {
protected:
    void Configure(SniperAndBallisticsSystem& s) override {
        pool = game::testing::MakePool(world, "LinePool", "Line", 1);
        line = pool->m_pooledObjects[0]->AddComponent<engine::render::LineRenderer>();
        s.m_enableInGameTrajectoryDebug = true;
        s.m_trajectoryRendererPooler = pool;
    }

    ObjectPooler* pool = nullptr;
    engine::render::LineRenderer* line = nullptr;
};

TEST_F(TrajectoryLineTest, LineCollectsTheStepStartsAndFadesFiveSecondsAfterTheFlight) {
    auto bullet = game::testing::MakeBullet();
    bullet->m_lifeTime = 0.1f;
    Fire(bullet);
    EXPECT_TRUE(line->gameObject().activeSelf());
    world.Step(1.0 / 60.0, 11);
    // Every step after the first adds where it began; the float countdown of 0.1 s may leave
    // a sliver for an eleventh step.
    ASSERT_GE(line->positionCount(), 9);
    ASSERT_LE(line->positionCount(), 10);
    EXPECT_NEAR(line->GetPosition(0).z, 8.0f, 0.1f);
    for (int i = 1; i < line->positionCount(); ++i)
        EXPECT_GT(line->GetPosition(i).z, line->GetPosition(i - 1).z);
    // The flight may have ended up to two frames before this point, so at most about 4.83 s of the
    // five have passed here; the further 0.3 s goes beyond them.
    world.StepSeconds(4.8);
    EXPECT_TRUE(line->gameObject().activeSelf());
    world.StepSeconds(0.3);
    EXPECT_FALSE(line->gameObject().activeSelf());
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(TrajectoryLineTest, EmptyPoolLeavesTheShotWithoutALine) {
    // Switching on the only copy occupies it, so the shot below finds no free line.
    pool->GetPooledObject()->SetActive(true);
    auto bullet = game::testing::MakeBullet();
    bullet->m_lifeTime = 0.1f;
    Fire(bullet);
    // The single routine is the flight itself. Once it ends the count drops to zero, so no
    // five-second fade is left waiting for a line that was never taken.
    EXPECT_EQ(world.engine().routines().Count(), 1u);
    world.Step(1.0 / 60.0, 12);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

}  // namespace
}  // namespace game
