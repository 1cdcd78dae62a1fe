// Fixed steps and the time values game code reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/core/Scripted.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using core_tests::Scripted;
using testing_support::TestWorld;

namespace {

struct FixedCase {
    const char* name;
    double frameTime;
    float timeScale;
    float fixedDeltaTime;
    int frames;
    size_t expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<FixedCase> {
protected:
    void SetUp() override { Scripted::Reset(); }
    void TearDown() override { Scripted::Reset(); }
    TestWorld world;
};

}  // namespace

TEST_P(FixedSteps, CountFollowsScaledTime) {
    const FixedCase c = GetParam();
    world.Create("s")->AddComponent<Scripted>("s");
    Time::SetTimeScale(c.timeScale);
    Time::SetFixedDeltaTime(c.fixedDeltaTime);
    world.Step(c.frameTime, c.frames);
    EXPECT_EQ(Scripted::CallsOf("FixedUpdate").size(), c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedSteps,
    ::testing::Values(FixedCase{"SixtyFramesASecond", 1.0 / 60, 1, 0.02f, 60, 50},
                      FixedCase{"OneStepAFrame", 0.02, 1, 0.02f, 50, 50},
                      FixedCase{"FiveStepsAFrame", 0.1, 1, 0.02f, 10, 50},
                      FixedCase{"ALongFrameIsCapped", 2.0, 1, 0.02f, 1, 16},
                      FixedCase{"NoneAtScaleZero", 1.0 / 60, 0, 0.02f, 60, 0},
                      FixedCase{"BulletTime", 1.0 / 60, 0.01f, 0.02f, 600, 5},
                      FixedCase{"BulletTimeWithAScaledStep", 1.0 / 60, 0.01f, 0.0002f, 60, 50},
                      FixedCase{"HalfSpeed", 1.0 / 60, 0.5f, 0.02f, 120, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixedStepTime, AStepChangedMidRunTakesEffectAtTheNextStep) {
    Scripted::Reset();
    TestWorld world;
    world.Create("s")->AddComponent<Scripted>("s");
    world.StepSeconds(0.5, 0.01);
    EXPECT_EQ(Scripted::CallsOf("FixedUpdate").size(), 25u);
    int steps = 0;
    // Entering bullet time from inside a fixed step, as the game's shot does.
    Scripted::On("s", "FixedUpdate", [&](Scripted&) {
        if (++steps == 1) {
            Time::SetTimeScale(0.01f);
            Time::SetFixedDeltaTime(0.02f * 0.01f);
        }
    });
    world.StepSeconds(1.0, 0.01);
    // 0.01 s of game time left in the first frame at 0.02 s steps, then 0.99 s real at 0.01.
    EXPECT_NEAR(steps, 1 + 0.99 * 0.01 / 0.0002, 2);
    Scripted::Reset();
}

TEST(FixedStepTime, InsideAFixedStepTimeReadsTheFixedClock) {
    Scripted::Reset();
    TestWorld world;
    world.Create("s")->AddComponent<Scripted>("s");
    std::vector<float> fixedDeltas, frameDeltas;
    std::vector<double> lags;
    Scripted::On("s", "FixedUpdate", [&](Scripted&) {
        EXPECT_TRUE(Time::inFixedTimeStep());
        fixedDeltas.push_back(Time::deltaTime());
        EXPECT_FLOAT_EQ(Time::time(), Time::fixedTime());
        EXPECT_DOUBLE_EQ(Time::timeAsDouble(), Engine::Current().time().fixedTime);
    });
    Scripted::On("s", "Update", [&](Scripted&) {
        frameDeltas.push_back(Time::deltaTime());
        lags.push_back(Time::timeAsDouble() - Time::fixedTime());
    });
    world.Step(0.05, 4);
    Time::SetFixedDeltaTime(0.015f);
    world.Step(0.05, 4);
    ASSERT_FALSE(fixedDeltas.empty());
    for (size_t i = 0; i < fixedDeltas.size(); ++i)
        EXPECT_FLOAT_EQ(fixedDeltas[i], i < 10 ? 0.02f : 0.015f) << i;
    for (float d : frameDeltas) EXPECT_FLOAT_EQ(d, 0.05f);
    for (double lag : lags) {
        EXPECT_GE(lag, -1e-6);  // the fixed clock never runs ahead of the frame clock
        EXPECT_LT(lag, 0.02);
    }
    Scripted::Reset();
}

// A physics step left at its bullet-time size after the world is back at full speed would run
// thousands of steps a frame; the count is capped and the backlog dropped.
TEST(FixedStepTime, StepsPerFrameAreCappedAndTheBacklogDropped) {
    Scripted::Reset();
    TestWorld world;
    world.Create("s")->AddComponent<Scripted>("s");
    world.Step(0.02);
    Time::SetFixedDeltaTime(0.02f * 0.01f);
    const size_t before = Scripted::CallsOf("FixedUpdate").size();
    world.Step(1.0 / 3.0);
    EXPECT_EQ(Scripted::CallsOf("FixedUpdate").size() - before, 50u);
    Time::SetFixedDeltaTime(0.02f);
    const size_t capped = Scripted::CallsOf("FixedUpdate").size();
    world.Step(1.0 / 60.0);
    EXPECT_LE(Scripted::CallsOf("FixedUpdate").size() - capped, 1u) << "no backlog replayed";
    Scripted::Reset();
}
