// Lines, trails and particles stepped with exact frame times on the null device.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

// The step is 0.02 s, so frame counts turn into round times: 50 frames make a second.
constexpr double kFrame = 1.0 / 50.0;

class EffectsTest : public ::testing::Test {
protected:
    // The device is global and is put in place before the render module is added. The camera
    // stands 20 m back on the z axis, so effects near the origin are in view.
    void SetUp() override {
        SetDevice(CreateCountingDevice());
        Screen::SetSize(640, 360);
        module_ = &world_.engine().AddModule<RenderModule>();
        GameObject* camera = world_.Create("Camera");
        camera->transform().SetPosition({0, 0, -20});
        camera->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    }
    // Takes the counting device away so that it does not carry over into another test. world_ is a
    // member and is still alive here; it is destroyed afterwards.
    void TearDown() override { SetDevice(nullptr); }

    testing_support::TestWorld world_;
    RenderModule* module_ = nullptr;
};

TEST_F(EffectsTest, LineKeepsItsPointsAndDrawsTwoTrianglesPerSegment) {
    auto* line = world_.Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {-1, 0, 0});
    line->SetPosition(1, {0, 1, 0});
    line->SetPosition(2, {1, 0, 0});
    line->SetPosition(3, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->GetPosition(1), (Vector3{0, 1, 0}));
    // Reading past the end gives a zero vector, just as writing past it does nothing.
    EXPECT_EQ(line->GetPosition(7), (Vector3{0}));
    world_.Step(kFrame);
    EXPECT_EQ(module_->stats().triangles, 4);
    // One point makes no segment, so nothing may be drawn, where three points gave 2 segments and
    // 4 triangles.
    line->SetPositionCount(1);
    world_.Step(kFrame);
    EXPECT_EQ(module_->stats().triangles, 0);
}

TEST_F(EffectsTest, LineInLocalSpaceMovesWithItsObject) {
    GameObject* go = world_.Create("Line");
    auto* line = go->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositions({{0, 0, 0}, {1, 0, 0}});
    go->transform().SetPosition({100, 0, 0});
    // The bounds follow the transform before any frame has run: local x from 0 to 1 has its centre
    // at 0.5, moved by 100. Culling in the next step depends on them.
    EXPECT_NEAR(line->worldBounds().Center().x, 100.5f, 1e-4f);
    world_.Step(kFrame);
    EXPECT_EQ(module_->stats().triangles, 0);  // moved out of view
}

TEST_F(EffectsTest, TrailDropsPointsAsItMovesAndForgetsOldOnes) {
    GameObject* go = world_.Create("Tracer");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        go->transform().SetPosition({i * 0.2f, 0, 0});
        world_.Step(kFrame);
    }
    // Each move of 0.2 m exceeds the minimum distance and leaves a point. Ten frames last 0.2 s at
    // most, well inside the trail's 0.5 s, so none has aged out.
    EXPECT_EQ(trail->positionCount(), 10);
    go->transform().SetPosition({1.85f, 0, 0});  // closer than minVertexDistance
    world_.Step(kFrame);
    EXPECT_EQ(trail->positionCount(), 10);
    world_.StepSeconds(0.6, kFrame);  // standing still: the old points age out
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectsTest, TrailClearAndEmittingOff) {
    GameObject* go = world_.Create("Tracer");
    auto* trail = go->AddComponent<TrailRenderer>();
    for (int i = 0; i < 5; ++i) {
        go->transform().SetPosition({0, i * 1.0f, 0});
        world_.Step(kFrame);
    }
    ASSERT_EQ(trail->positionCount(), 5);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = false;
    // A move this long would leave a point if the trail were emitting, so the zero below comes
    // from the flag and not from standing still.
    go->transform().SetPosition({5, 5, 0});
    world_.Step(kFrame);
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_EQ(module_->stats().triangles, 0);
}

// A system that emits nothing by itself: no steady rate and no loop, so particles come only from
// the bursts or Emit calls a test adds. Tests change the settings before the first step.
ParticleSystem* AddParticles(testing_support::TestWorld& world) {
    auto* ps = world.Create("Sparks")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->loop = false;
    ps->duration = 1;
    ps->startLifetime = 0.5f;
    return ps;
}

TEST_F(EffectsTest, BurstsEmitAtTheirTimeAndANonLoopingSystemEnds) {
    ParticleSystem* ps = AddParticles(world_);
    ps->bursts = {{0, 12}, {0.45f, 5}};
    world_.Step(kFrame);
    ASSERT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    // Two triangles for each of the 12 particles.
    EXPECT_EQ(module_->stats().triangles, 24);
    world_.StepSeconds(0.6, kFrame);
    EXPECT_EQ(ps->particleCount(), 5);  // the first burst has died, the second is young
    // By now the system is past its 1 s duration and the second burst, born at 0.45 s with 0.5 s
    // to live, has died. Both must hold before a system that does not loop stops playing.
    world_.StepSeconds(1.0, kFrame);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(EffectsTest, LoopingRateEmitsSteadilyUntilStopped) {
    ParticleSystem* ps = AddParticles(world_);
    ps->loop = true;
    ps->rateOverTime = 100;
    ps->startLifetime = 10;
    world_.StepSeconds(1.0, kFrame);
    // The tolerance of 2 is one frame's emission, 100 * 0.02. With a lifetime of 10 s no particle
    // dies during the test.
    EXPECT_NEAR(ps->particleCount(), 100, 2);
    // Stopping ends emission only. The living particles stay, and the system counts as playing
    // while they do.
    ps->Stop();
    world_.StepSeconds(1.0, kFrame);
    EXPECT_NEAR(ps->particleCount(), 100, 2);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(EffectsTest, EmitRespectsMaxParticlesAndGravityPullsDown) {
    ParticleSystem* ps = AddParticles(world_);
    ps->maxParticles = 8;
    ps->startSpeed = 0;
    ps->startLifetime = 5;
    // Particles of no size make the bounds span their centres alone, so the bounds' centre can be
    // read as the distance fallen.
    ps->startSize = 0;
    ps->endSize = 0;
    ps->gravityModifier = 1;
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 8);
    // Fifty steps add up to 9.81 * 0.0004 * 1275, about 5.00 m, against 4.905 m exactly; the
    // tolerance of 0.15 covers the difference.
    world_.StepSeconds(1.0, kFrame);
    // Semi-implicit Euler at 50 Hz: a little further than the exact g/2 t².
    EXPECT_NEAR(ps->worldBounds().Center().y, -0.5f * 9.81f, 0.15f);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, SpeedVariationSpreadsABurstAlongItsPath) {
    struct Case {
        float variation;
        float nearest, farthest;  // metres along the axis after 0.1 s at 10 m/s
    };
    // Variation only slows particles down: 0.6 gives speeds from 4 to 10 m/s, so after 0.1 s they
    // lie between 0.4 and 1 m. A burst of 200 fills that range closely enough for both ends to
    // come within 0.05.
    for (const Case& c : {Case{0, 1, 1}, Case{0.6f, 0.4f, 1}}) {
        ParticleSystem* ps = AddParticles(world_);
        ps->startSpeed = 10;
        ps->startSpeedVariation = c.variation;
        ps->shapeAngle = 0;
        ps->startSize = 0;
        ps->endSize = 0;
        ps->startLifetime = 5;
        ps->Emit(200);
        world_.StepSeconds(0.1, kFrame);
        const Bounds b = ps->worldBounds();
        EXPECT_NEAR(b.min.z, c.nearest, 0.05f) << "variation " << c.variation;
        EXPECT_NEAR(b.max.z, c.farthest, 0.05f) << "variation " << c.variation;
        engine::Destroy(&ps->gameObject());
        world_.Step(kFrame);
    }
}

}  // namespace
