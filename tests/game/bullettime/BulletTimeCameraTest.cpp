/*
 * Drives the bullet-time cameras through replays of a hand-built path and checks effect selection,
 * time scaling, stage handover, placement, skipping and clean-up. Some tests call the camera's
 * handlers directly to isolate one reaction, while others run the system's BulletTime routine and
 * let its events reach the camera. The camera object stays inactive until its effects are
 * assigned, because it filters them when it is created. System, camera and tests share the virtual
 * timescale, the two wait times and the skip flag on the system, as well as the global time scale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/bullettime/BulletTimeCameraDefault.h"
#include "game/bullettime/BulletTimeCameraEmpty.h"
#include "tests/game/ballistics/BallisticsScene.h"

namespace game {
namespace {

using engine::Time;
using engine::Vector3;
using S = SniperAndBallisticsSystem;
using Cam = BulletTimeCameraDefault;
using Stage = Cam::CameraEffectStage;
using Method = Stage::TriggerNextMethod;
using Position = Stage::PositionType;
using PointHitType = BulletPoint::PointHitType;

Cam::CameraEffect Effect(std::string name, std::vector<Stage> stages, bool enabled = true) {
    Cam::CameraEffect effect;
    effect.m_name = std::move(name);
    effect.m_enabled = enabled;
    effect.m_stages = std::move(stages);
    return effect;
}

// Builds a stage that stays current for a whole test by default, as its 100 s duration outlasts
// them all. The value goes into every threshold, and the chosen method decides which one counts:
// 0.5 with BulletPathPercentage means half the path, 6 with a distance method means 6 m.
Stage Holding(Method method = Method::Duration, float value = 100.0f) {
    Stage stage;
    stage.m_triggerNextMethod = method;
    stage.m_triggerNextDuration = value;
    stage.m_triggerNextDistance = value;
    stage.m_triggerNextBulletPathPercent = value;
    stage.m_startTimescale = 1.0f;
    return stage;
}

// A replay of a straight path of ten 10 m segments along +z from the visible muzzle at the
// origin, filmed by a default camera; the target stands at the end of the seventh segment.
class CameraTest : public game::testing::BallisticsTest {
protected:
    void SetUp() override {
        BallisticsTest::SetUp();
        input = &world.engine().AddModule<engine::InputModule>();
        model = world.Create("BulletModel");
        model->SetActive(false);
        target = world.Create("Deer");
        target->transform().SetPosition({0, 0, 70});
        btMuzzle = world.Create("VisibleMuzzle");
        for (int i = 0; i < 10; ++i) {
            auto point = std::make_shared<BulletPoint>();
            point->m_origin = Vector3(0, 0, 10.0f * i);
            point->m_direction = Vector3(0, 0, 10);
            point->m_endPoint = point->m_origin + point->m_direction;
            // Segment 6 runs from 60 to 70 m and ends at the target, so segments 7 to 9 lie behind
            // it.
            point->m_isPointAfterTargetHit = i >= 7;
            path.push_back(point);
        }
        cameraObject = world.Create("BulletTimeCamera");
        // Inactive before the components are added, so that Activate can fill in the effects
        // before the camera wakes up.
        cameraObject->SetActive(false);
        camera = cameraObject->AddComponent<engine::render::Camera>();
        cam = cameraObject->AddComponent<Cam>();
        subs.push_back(S::EBulletTimeEnded.Subscribe([this] { events.push_back("Ended"); }));
        subs.push_back(S::ENormalHit.Subscribe([this](const BulletPointPtr& p) {
            // Hits are recorded by the whole metre where their segment ends, in one list with the
            // end event, so a test can compare the order of both.
            events.push_back("Hit@" + std::to_string(static_cast<int>(p->m_endPoint.z)));
        }));
    }
    // The effects must be assigned before the object is switched on, because disabled ones are
    // dropped at that moment.
    void Activate(std::vector<Cam::CameraEffect> effects) {
        cam->m_cameraEffects = std::move(effects);
        cameraObject->SetActive(true);
    }
    // Starts the replay routine directly on the prepared path, without firing a shot. The first
    // part of the replay runs within this call, so tests can check its effects before stepping a
    // frame.
    void StartReplay() {
        system->StartRoutine(system->BulletTime(path, nullptr, &btMuzzle->transform(),
                                                &model->transform(), &target->transform()));
    }
    // Marks a segment as a normal hit on the target; index 3 is later recorded as Hit@40 because
    // that segment ends at 40 m.
    void AddHit(size_t index) {
        path[index]->m_hitType = PointHitType::Normal;
        path[index]->m_hitTransform = &target->transform();
    }

    engine::InputModule* input = nullptr;
    engine::GameObject* model = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* btMuzzle = nullptr;
    engine::GameObject* cameraObject = nullptr;
    engine::render::Camera* camera = nullptr;
    Cam* cam = nullptr;
    std::vector<BulletPointPtr> path;
    std::vector<engine::Subscription> subs;
    std::vector<std::string> events;
};

TEST_F(CameraTest, CreationDropsEveryDisabledEffect) {
    // The two disabled effects are neighbours, so a removal loop that skips the element after a
    // removed one would leave C behind.
    Activate({Effect("A", {Holding()}), Effect("B", {Holding()}, false),
              Effect("C", {Holding()}, false), Effect("D", {Holding()})});
    ASSERT_EQ(cam->CameraEffectsCount(), 2);
    EXPECT_EQ(cam->GetEffectName(0), "A");
    EXPECT_EQ(cam->GetEffectName(1), "D");
}

TEST_F(CameraTest, SelectionByNameAndIndexKeepsTheOldOneWhenNothingMatches) {
    // The name Side occurs twice, at index 0 and 2, to show which one a lookup by name picks.
    Activate(
        {Effect("Side", {Holding()}), Effect("Orbit", {Holding()}), Effect("Side", {Holding()})});
    cam->ChangeSelectedEffect(1);
    cam->ChangeSelectedEffect(5);
    EXPECT_TRUE(world.log().Contains("Camera effect with the index 5 does not exists."));
    EXPECT_EQ(cam->SelectedEffectIndex(), 1);
    EXPECT_EQ(cam->GetEffectName(-1), "");
    EXPECT_TRUE(world.log().Contains("Camera effect with the index -1 does not exists."));
    cam->ChangeSelectedEffect(std::string("Missing"));
    EXPECT_TRUE(world.log().Contains("Can not find the camera effect with the name Missing"));
    EXPECT_EQ(cam->SelectedEffectIndex(), 1);
    cam->ChangeSelectedEffect(std::string("Side"));
    EXPECT_EQ(cam->SelectedEffectIndex(), 2) << "the last effect of that name";
    // Turning randomizing on discards the selection made by hand, leaving -1 until an effect is
    // drawn.
    cam->SetRandomizeEffects(true);
    EXPECT_EQ(cam->SelectedEffectIndex(), -1);
}

// One shot distance with the stage's starting scale and the virtual timescale expected from them.
struct TimescaleCase {
    const char* name;
    bool connected;
    float start;
    float distance;
    float expected;
};

class StageTimescaleTest : public CameraTest,
                           public ::testing::WithParamInterface<TimescaleCase> {};

// A connected scale grows with the distance in units of 100 m and is capped at 1: 0.4 at 150 m
// gives 0.4 * 1.5 = 0.6, and 0.5 at 300 m would give 1.5 but becomes 1. Below 100 m it is not
// reduced, so 0.5 at 99 m stays 0.5.
TEST_P(StageTimescaleTest, StartScaleFollowsTheShotDistanceWhenConnected) {
    const TimescaleCase& c = GetParam();
    Stage stage = Holding();
    stage.m_timescaleConnectedToHitDistance = c.connected;
    stage.m_startTimescale = c.start;
    Activate({Effect("E", {stage})});
    cam->BulletTimeStarted(&model->transform(), &target->transform(), path, c.distance);
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, StageTimescaleTest,
    ::testing::Values(TimescaleCase{"LongShotClampsAtOne", true, 0.5f, 300, 1.0f},
                      TimescaleCase{"JustUnderAHundredIsUnscaled", true, 0.5f, 99, 0.5f},
                      TimescaleCase{"OneAndAHalfTimesTheReference", true, 0.4f, 150, 0.6f},
                      TimescaleCase{"NotConnected", false, 0.5f, 300, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, TimescaleInterpolatesOverRealTimeAlongItsCurve) {
    Stage stage = Holding();
    stage.m_startTimescale = 1.0f;
    stage.m_endTimescale = 0.2f;
    stage.m_interpolateTimescale = true;
    stage.m_timescaleDuration = 0.5f;
    Activate({Effect("E", {stage})});
    cam->BulletTimeStarted(&model->transform(), &target->transform(), path, 70);
    world.Step(0.25);
    // Half of the 0.5 s has passed, so a straight line from 1.0 to 0.2 is at about 0.6; the bounds
    // leave room around that value.
    EXPECT_GT(system->BulletTimeVirtualTimescale, 0.5f) << "linear without a curve";
    EXPECT_LT(system->BulletTimeVirtualTimescale, 0.62f);
    world.Step(0.25);
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 0.2f);
    // Steps past the end of the duration to show that the scale rests at its end value and does
    // not run on.
    world.Step(0.25);
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 0.2f);
}

struct TriggerCase {
    const char* name;
    Method method;
    float value;
    std::vector<float> travelled;  // updates after the stage armed, out of 100 m
    int triggersAt;                // index of the update that hands over, -1 for none
};

// Feeds a series of travelled distances to a camera whose first stage uses the method under test
// and whose second stage holds, so a handover is visible as stage index 1 and stays there.
class TriggerTest : public CameraTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, HandsOverAtTheFirstUpdatePastTheMark) {
    const TriggerCase& c = GetParam();
    Stage first = Holding(c.method, c.value);
    // The offset fixes the camera's distance to the bullet at 5 m, below the 6 m used by both
    // bullet distance cases: "farther than" can never trigger and "nearer than" does at once.
    first.m_startPosition = Vector3(0, 0, -5);  // five metres behind the bullet
    Activate({Effect("E", {first, Holding()})});
    model->SetActive(true);
    cam->BulletTimeStarted(&model->transform(), &target->transform(), path, 100);
    // One frame arms the first stage before any update is sent.
    world.Step();
    for (size_t i = 0; i < c.travelled.size(); ++i) {
        model->transform().SetPosition({0, 0, c.travelled[i]});
        // The frame has to run between moving the bullet and sending the update; otherwise the
        // camera would still stand where the previous position put it and distances would be
        // measured from there.
        world.Step();  // the camera follows the bullet in its late pass
        cam->BulletTimeUpdated(c.travelled[i], 100);
        // With triggersAt 3, updates 0 to 2 expect stage 0 and update 3 expects stage 1; with -1
        // the first stage must last to the end.
        const int expected = c.triggersAt >= 0 && static_cast<int>(i) >= c.triggersAt ? 1 : 0;
        EXPECT_EQ(cam->m_currentStageIndex, expected) << "after the update at " << c.travelled[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, TriggerTest,
    ::testing::Values(
        TriggerCase{"TravelCountsFromTheFirstUpdate",
                    Method::BulletTravelDistance,
                    10,
                    {5, 10, 15, 15.01f},
                    3},
        TriggerCase{"PathShareIsStrict", Method::BulletPathPercentage, 0.5f, {30, 50, 50.5f}, 2},
        TriggerCase{"TargetNearerThan", Method::DistanceToTargetSmallerThan, 20, {10, 40, 60}, 2},
        TriggerCase{"BulletFartherThanNeverWhileFollowing",
                    Method::DistanceToBulletBiggerThan,
                    6,
                    {10, 40, 60},
                    -1},
        TriggerCase{
            "BulletNearerThanWhileFollowing", Method::DistanceToBulletSmallerThan, 6, {10}, 0},
        TriggerCase{"TargetHitIsNoUpdateCondition", Method::WhenTargetIsHit, 0, {10, 90}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, TargetHitStageHandsOverExactlyWithThePathFinishedEvent) {
    Activate({Effect("E", {Holding(Method::WhenTargetIsHit), Holding()})});
    cam->BulletTimeStarted(&model->transform(), &target->transform(), path, 70);
    world.Step(1.0 / 60.0, 3);
    EXPECT_EQ(cam->m_currentStageIndex, 0);
    // The handover happens inside this call, with no frame in between; the frames before it show
    // that time alone does not cause it.
    cam->BulletTimePathFinished();
    EXPECT_EQ(cam->m_currentStageIndex, 1);
    EXPECT_TRUE(cam->m_bulletsPathFinished);
}

TEST_F(CameraTest, PlaysTheEffectsWaitsIntoTheSystem) {
    Cam::CameraEffect effect = Effect("E", {Holding()});
    effect.m_timeToResetTimescale = 2.5f;
    effect.m_timeToEndAfterReset = 0.25f;
    Activate({effect});
    cam->BulletTimeStarted(&model->transform(), &target->transform(), path, 70);
    EXPECT_FLOAT_EQ(system->BulletTimeWaitBeforeResettingTimescale, 2.5f);
    EXPECT_FLOAT_EQ(system->BulletTimeWaitBeforeEnding, 0.25f);
    // Starting the replay also turns on the camera component, besides handing both waits to the
    // system.
    EXPECT_TRUE(camera->enabled());
}

TEST_F(CameraTest, StartPathShareJumpsThroughThePathThenAnimates) {
    Cam::CameraEffect effect = Effect("E", {Holding()});
    effect.m_startPathPercentage = 0.8f;
    // Puts the target at the end of the last segment, matching the 100 m of which the share is
    // taken.
    target->transform().SetPosition({0, 0, 100});
    Activate({effect});
    StartReplay();
    // Points are passed whole until more than 80 m of the 100 are covered, all in this frame.
    EXPECT_FALSE(system->BulletTimeSkipPoint);
    // Eight segments make exactly 80 m, which is not yet more than 80, so a ninth is skipped too
    // and the bullet rests at 90 m. The pending share is then cleared to -1 so that skipping does
    // not start again.
    EXPECT_EQ(cam->m_currentPathPercent, -1.0f);
    EXPECT_NEAR(model->transform().position().z, 90.0f, 1e-4f);
    world.Step();
    EXPECT_GT(model->transform().position().z, 90.0f);
    EXPECT_LT(model->transform().position().z, 100.0f) << "the last segment animates";
}

TEST_F(CameraTest, FollowsTheBulletAndTurnsTowardsIt) {
    Stage stage = Holding();
    stage.m_startPosition = Vector3(0.5f, 1, -2);
    // Turns fast enough for the camera to face the bullet within the five frames below.
    stage.m_startLookSpeed = 1000;
    Activate({Effect("E", {stage})});
    StartReplay();
    world.Step(1.0 / 60.0, 5);
    const Vector3 bullet = model->transform().position();
    EXPECT_GT(bullet.z, 0.0f);
    // The offset is given in the bullet's own frame, so it is rotated with the bullet before being
    // added to its position.
    const Vector3 expected = bullet + model->transform().rotation() * Vector3(0.5f, 1, -2);
    const Vector3 actual = cameraObject->transform().position();
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f);
    const Vector3 towards = glm::normalize(bullet - actual);
    // A dot product above 0.999 allows an error of roughly 2.5 degrees.
    EXPECT_GT(glm::dot(cameraObject->transform().forward(), towards), 0.999f);
}

TEST_F(CameraTest, CameraStepsAroundAnObstacleBetweenItAndTheTarget) {
    Stage stage = Holding();
    stage.m_positionType = Position::OnTarget;
    stage.m_lookAtBullet = false;
    // Six metres to the target's right would be behind the wall, which spans x from 3 to 4, so the
    // camera has to move in front of its near face.
    stage.m_startPosition = Vector3(6, 1, 0);
    Activate({Effect("E", {stage})});
    // A wall 3 m to the target's right, facing it.
    game::testing::AddBox("Wall", Vector3(3.5f, 0, 70), Vector3(1, 10, 10));
    StartReplay();
    world.Step();
    const Vector3 camera = cameraObject->transform().position();
    EXPECT_NEAR(camera.x, 3.0f - 0.5f, 1e-3f) << "half a metre off the face";
    EXPECT_NEAR(camera.z, 70.0f, 1e-3f);
    EXPECT_NEAR(camera.y, 1.0f, 1e-4f) << "the height is kept";
}

TEST_F(CameraTest, ReplayEndSwitchesTheCameraOffAndForgetsTheReplay) {
    // Two stages with an early handover let the replay leave stage 0, which gives the later check
    // for index 0 a meaning.
    Activate({Effect("E", {Holding(Method::BulletPathPercentage, 0.2f), Holding()})});
    camera->SetEnabled(false);
    // Passes the path without animating it, so the 2.5 s below cover the waits that follow.
    system->BulletTimeSkipPoint = true;
    StartReplay();
    EXPECT_TRUE(camera->enabled());
    world.StepSeconds(2.5);
    ASSERT_EQ(events.back(), "Ended");
    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(cam->m_currentStageIndex, 0);
    EXPECT_FALSE(cam->m_bullet);
    // Bullet, path and update flags must all be cleared, or the camera would go on following a
    // replay that is over.
    EXPECT_TRUE(cam->m_currentPath.empty());
    EXPECT_FALSE(cam->m_updateEnabled || cam->m_lateUpdateEnabled || cam->m_checkForNextStage);
    EXPECT_EQ(cam->m_currentPathPercent, -1.0f);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(CameraTest, TapSkipsToTheEndRaisingTheRestOfTheHitsInOrder) {
    AddHit(3);
    AddHit(6);
    AddHit(8);
    Activate({Effect("E", {Holding()})});
    StartReplay();
    world.Step(1.0 / 60.0, 3);
    ASSERT_TRUE(events.empty()) << "the bullet is still short of the first hit";
    // The tap is seen in the next frame, which must raise all three outstanding hits and the end
    // event, and also restore both global time values.
    input->InjectMouseButton(0, true);
    world.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Hit@40", "Hit@70", "Hit@90", "Ended"}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(system->BulletTimeVirtualTimescale, 1.0f);
    EXPECT_FALSE(system->BulletTimeRunning());
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(model->activeSelf());
}

TEST_F(CameraTest, TapInTheWaitAfterThePathEndsItAtOnce) {
    Activate({Effect("E", {Holding()})});
    system->BulletTimeSkipPoint = true;
    StartReplay();
    world.Step(1.0 / 60.0, 3);
    // The path is already finished but the replay's time scale is still in force, which proves
    // that the tap lands in the wait.
    EXPECT_FLOAT_EQ(Time::timeScale(), S::BT_GENERALTIMESCALE);
    input->InjectMouseButton(0, true);
    world.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Ended"}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(CameraTest, AuthoredPrefabPlaysOneOfItsEffectsPerShot) {
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"prefab": "prefabs/bullettime/BulletTimeCamera.json"}]})"));
    auto* authored = engine::FindObjectOfType<Cam>();
    ASSERT_NE(authored, nullptr);
    // Anything logged above Info while the prefab loads counts as a failure, so a problem in the
    // authored data shows up here.
    for (const engine::LogLine& line : world.log().Lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    ASSERT_GE(authored->CameraEffectsCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < authored->CameraEffectsCount(); ++i) {
        names.push_back(authored->GetEffectName(i));
        EXPECT_FALSE(authored->m_cameraEffects[static_cast<size_t>(i)].m_stages.empty());
    }
    for (const char* wanted : {"FollowBehind", "SideTracking", "TargetOrbit"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    EXPECT_TRUE(authored->RandomizeEffects());
    EXPECT_FALSE(authored->GetComponent<engine::render::Camera>()->enabled());
}

TEST(CameraEmptyTest, SwitchesItsCameraForTheReplayOnlyAndSetsTheWaits) {
    testing_support::TestWorld world;
    engine::GameObject* system = world.Create("Ballistics");
    // Both objects are inactive while their fields are filled in, so the components wake up with
    // the zero distance and the camera reference already set.
    system->SetActive(false);
    auto* s = system->AddComponent<S>();
    s->m_zeroDistances = {100};
    system->SetActive(true);
    engine::GameObject* go = world.Create("Cam");
    go->SetActive(false);
    auto* camera = go->AddComponent<engine::render::Camera>();
    auto* empty = go->AddComponent<BulletTimeCameraEmpty>();
    empty->m_camera = camera;
    empty->m_timeToWaitBeforeEnding = 0.3f;
    go->SetActive(true);
    EXPECT_FALSE(camera->enabled());
    std::vector<BulletPointPtr> path{std::make_shared<BulletPoint>()};
    // The static events are raised by hand, with no replay running, so the changes below come from
    // the camera's own subscriptions.
    S::EBulletTimeStarted(&go->transform(), &go->transform(), path, 10);
    EXPECT_TRUE(camera->enabled());
    EXPECT_FLOAT_EQ(s->BulletTimeWaitBeforeEnding, 0.3f);
    EXPECT_EQ(empty->m_bulletPath.size(), 1u);
    S::EBulletTimeEnded();
    EXPECT_FALSE(camera->enabled());
    // The end event also drops the path and the bullet, so nothing from the replay is held
    // afterwards.
    EXPECT_TRUE(empty->m_bulletPath.empty());
    EXPECT_FALSE(empty->m_bullet);
}

}  // namespace
}  // namespace game
