/*
 * Tests the slow-motion helpers and the bullet replay by driving a test world's clock. The replay
 * fixture lays out a known path, subscribes to the system's static events and logs their names in
 * order, so a test starts the replay, steps the world and then compares the log, the time scale
 * and the physics step. Time is global state shared by the replay, the pause and the tests, which
 * is why many checks end on a scale of 1 and a step of 0.02.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/bullettime/BulletTimeTarget.h"
#include "game/bullettime/BulletTimeUtility.h"
#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Time;
using engine::Vector3;
using S = SniperAndBallisticsSystem;
using PointHitType = BulletPoint::PointHitType;

TEST(BulletTimeUtilityTest, RestoresThePhysicsStepEvenWhenPausedDuringTheReplay) {
    testing_support::TestWorld world;
    // The physics step shrinks with the scale: 0.02 * 0.01 = 0.0002.
    BulletTimeUtility::SetActualTimescale(0.01f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0002f);
    // With the scale at 0, the old step can't be worked out from the current scale, so the reset
    // has to use the value it saved.
    Time::SetTimeScale(0.0f);  // the pause popup during the replay
    BulletTimeUtility::ResetActualTimescale();
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // Nothing saved: a reset leaves the step alone.
    BulletTimeUtility::ResetActualTimescale();
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST(BulletTimeUtilityTest, RandomHelpersStayInTheirRanges) {
    testing_support::TestWorld world;
    int positive = 0;
    for (int i = 0; i < 200; ++i) {
        // The z bounds are both 5, so z must come back as exactly 5, while x and y may fall
        // anywhere in their ranges.
        const Vector3 v = BulletTimeUtility::GetRandomVector({-1, 2, 5}, {1, 3, 5});
        EXPECT_GE(v.x, -1.0f);
        EXPECT_LE(v.x, 1.0f);
        EXPECT_GE(v.y, 2.0f);
        EXPECT_LE(v.y, 3.0f);
        EXPECT_EQ(v.z, 5.0f);
        const float sign = BulletTimeUtility::GetRandomNegation();
        EXPECT_TRUE(sign == 1.0f || sign == -1.0f);
        positive += sign > 0;
    }
    // A fair sign gives about 100 positives in 200 draws with a deviation near 7, so these wide
    // bounds catch a stuck or heavily biased sign without failing by chance.
    EXPECT_GT(positive, 50);
    EXPECT_LT(positive, 150);
}

TEST(BulletTimeTargetTest, Activation) {
    BulletTimeTarget target;
    EXPECT_TRUE(target.IsActive());
    target.SetActivation(false);
    EXPECT_FALSE(target.IsActive());
}

// A replay of a straight path of ten 10 m segments along +z, with a hit on the sixth.
class ReplayTest : public game::testing::BallisticsTest {
protected:
    void SetUp() override {
        BallisticsTest::SetUp();
        model = world.Create("BulletModel");
        // Starts inactive so that a test can see the replay switch it on.
        model->SetActive(false);
        target = world.Create("Deer");
        // z = 60 is the end of segment 5, which runs from z = 50 to z = 60, so the target lies
        // exactly on the path.
        target->transform().SetPosition({0, 0, 60});
        btMuzzle = world.Create("VisibleMuzzle");
        // Half a metre below the path's origin, so a start at the visible muzzle can be told from
        // a start at the point's own origin.
        btMuzzle->transform().SetPosition({0, -0.5f, 0});
        for (int i = 0; i < 10; ++i) {
            auto point = std::make_shared<BulletPoint>();
            point->m_origin = Vector3(0, 0, 10.0f * i);
            point->m_direction = Vector3(0, 0, 10);
            point->m_endPoint = point->m_origin + point->m_direction;
            if (i == 5) {
                point->m_hitType = PointHitType::Normal;
                point->m_hitTransform = &target->transform();
            }
            path.push_back(point);
        }
        subs.push_back(S::EBulletTimeStarted.Subscribe(
            [this](engine::Ref<engine::Transform> bullet, engine::Ref<engine::Transform> hit,
                   std::vector<BulletPointPtr>& p, float total) {
                events.push_back("Started");
                startedBullet = bullet;
                startedTarget = hit;
                // Copied during the event, because the path is passed by reference and the test
                // wants point 0 as the listener saw it.
                startedOrigin = p[0]->m_origin;
                startedTotal = total;
            }));
        subs.push_back(S::EBulletTimeUpdated.Subscribe([this](float travelled, float total) {
            ++updates;
            lastTravelled = travelled;
            lastTotal = total;
        }));
        subs.push_back(
            S::EBulletTimePathFinished.Subscribe([this] { events.push_back("Finished"); }));
        subs.push_back(S::EBulletTimeEnded.Subscribe([this] { events.push_back("Ended"); }));
        // Takes the model's position at the moment of the hit, since the model moves on
        // afterwards. For segment 5 the hit end is (0, 0, 50) + (0, 0, 10) = (0, 0, 60).
        subs.push_back(S::ENormalHit.Subscribe([this](const BulletPointPtr& p) {
            events.push_back("Hit");
            modelAtHit = model->transform().position();
            hitEnd = p->m_origin + p->m_direction;
        }));
    }

    // The routine runs up to its first wait before this returns, so tests can check the first
    // frame's events without stepping the world.
    void StartReplay() {
        system->StartRoutine(system->BulletTime(path, nullptr, &btMuzzle->transform(),
                                                &model->transform(), &target->transform()));
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    engine::GameObject* model = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* btMuzzle = nullptr;
    std::vector<BulletPointPtr> path;
    std::vector<engine::Subscription> subs;
    std::vector<std::string> events;
    int updates = 0;
    float lastTravelled = 0, lastTotal = 0, startedTotal = 0;
    // These references read as empty once their object is destroyed, unlike the raw pointers
    // above.
    engine::Ref<engine::Transform> startedBullet;
    engine::Ref<engine::Transform> startedTarget;
    Vector3 startedOrigin{0}, modelAtHit{0}, hitEnd{0};
};

TEST_F(ReplayTest, SkippingPlaysTheWholePathInTheFirstFrame) {
    system->BulletTimeSkipPoint = true;
    StartReplay();
    EXPECT_TRUE(system->BulletTimeRunning());
    // One update for each of the ten segments, although no frame has been stepped.
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"Started", "Finished", "Hit"}));
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), S::BT_GENERALTIMESCALE);
    EXPECT_EQ(startedBullet, &model->transform());
    EXPECT_EQ(startedTarget, &target->transform());
    EXPECT_EQ(startedOrigin, Vector3(0, -0.5f, 0));  // point 0 starts at the visible muzzle
    // The total is the straight line from the muzzle to the target, about 60.002, not the 100 m of
    // the path.
    EXPECT_FLOAT_EQ(startedTotal, glm::distance(Vector3(0, 0, 60), Vector3(0, -0.5f, 0)));
    EXPECT_FLOAT_EQ(lastTotal, startedTotal);

    // The slow motion outlasts the skipped flight: it still holds at 0.95 s and is gone at 1.05 s.
    // The end event comes later, between 1.05 s and 2.05 s.
    world.StepSeconds(0.95);
    EXPECT_FLOAT_EQ(Time::timeScale(), S::BT_GENERALTIMESCALE);
    world.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Count("Ended"), 0);
    world.StepSeconds(1.0);
    EXPECT_EQ(Count("Ended"), 1);
    EXPECT_FALSE(system->BulletTimeRunning());
}

TEST_F(ReplayTest, AnimatedReplayRaisesHitsWhenTheModelReachesThem) {
    system->BulletTimeVirtualTimescale = 0.5f;
    StartReplay();
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(model->transform().position(), Vector3(0, -0.5f, 0));  // first frame at the start
    EXPECT_EQ(updates, 1);
    // Both loops share this counter, so a replay that never hits or never hides its model fails
    // after about 1000 frames instead of hanging.
    int frames = 0;
    while (Count("Hit") == 0 && frames++ < 1000) world.Step(1.0 / 60.0);
    // Exact equality: the model must stand on the segment's end when the hit is raised, not a
    // fraction of a frame before or past it.
    EXPECT_EQ(modelAtHit, hitEnd);
    EXPECT_EQ(Count("Finished"), 1);
    while (model->activeSelf() && frames++ < 1000) world.Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), S::BT_GENERALTIMESCALE);
    // The model flies on past the target to z = 100. The distance is measured straight from the
    // muzzle, about 100.001, not summed over the segments, which would give about 100.012.
    EXPECT_FLOAT_EQ(lastTravelled, glm::distance(Vector3(0, -0.5f, 0), Vector3(0, 0, 100)));
    world.StepSeconds(2.1);
    EXPECT_EQ(events.back(), "Ended");
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 1.0f);
}

TEST_F(ReplayTest, PauseDuringTheReplayDoesNotBreakThePhysicsStep) {
    system->BulletTimeSkipPoint = true;
    StartReplay();
    Time::SetTimeScale(0.0f);
    // The scale is 0 here, so the end event arrives only if the replay's waits count real time.
    world.StepSeconds(2.1);
    EXPECT_EQ(events.back(), "Ended");
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(ReplayTest, TargetAwayFromThePathNeverFinishesIt) {
    // Five metres beside the path. The hit is still raised because it belongs to the path point,
    // but the path never reaches the target, so no finish is logged.
    target->transform().SetPosition({5, 0, 60});
    system->BulletTimeSkipPoint = true;
    StartReplay();
    world.StepSeconds(2.1);
    EXPECT_EQ(events, (std::vector<std::string>{"Started", "Hit", "Ended"}));
}

TEST_F(ReplayTest, ATargetKilledDuringTheReplayReadsAsGoneToTheListenerThatKeptIt) {
    system->BulletTimeVirtualTimescale = 0.5f;
    StartReplay();
    ASSERT_TRUE(startedTarget);
    engine::Destroy(target);
    // The step lets the destruction take effect before the references are read.
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(startedTarget);
    EXPECT_TRUE(startedBullet);
}

TEST_F(ReplayTest, ShotsDuringTheReplayAreDropped) {
    auto bullet = game::testing::MakeBullet();
    system->ActivateBullet(bullet);
    StartReplay();
    // Counted after the replay has started, so its own routine is included and an accepted shot
    // would show as an extra one.
    const size_t routines = world.engine().routines().Count();
    system->FireBallisticsBullet(bullet, nullptr, nullptr);
    EXPECT_EQ(world.engine().routines().Count(), routines);
}

TEST_F(ReplayTest, SceneChangeDuringTheReplayGivesTheWorldItsSpeedBack) {
    StartReplay();
    world.Step(1.0 / 60.0, 3);
    // Makes sure the replay is still in slow motion; otherwise the checks after the scene change
    // would prove nothing.
    ASSERT_FLOAT_EQ(Time::timeScale(), S::BT_GENERALTIMESCALE);
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"name": "Next"}]})", "Next"));
    world.Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(ReplayTest, DestroyingTheSystemAfterTheReplayLeavesTimeAlone) {
    system->BulletTimeSkipPoint = true;
    StartReplay();
    world.StepSeconds(2.1);
    ASSERT_EQ(events.back(), "Ended");
    Time::SetTimeScale(0.5f);  // the game's own slow motion, not the replay's
    engine::Destroy(systemObject);
    world.Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // The scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace game
