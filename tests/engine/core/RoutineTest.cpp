#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Host : public Component {
public:
    std::vector<double> marks;  // unscaled time of each resume
    int steps = 0;

    Routine WaitGame(float s) {
        co_await WaitSeconds{s};
        marks.push_back(Engine::Current().time().unscaledTime);
    }
    Routine WaitReal(float s) {
        co_await WaitRealtime{s};
        marks.push_back(Engine::Current().time().unscaledTime);
    }
    Routine Child() {
        ++steps;
        co_await NextFrame{};
        ++steps;
    }
    Routine Parent() {
        co_await Child();
        ++steps;
        co_await Child();
        ++steps;
    }
    Routine Forever() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine StopsItself() {
        ++steps;
        co_await NextFrame{};
        StopAllRoutines();
        ++steps;  // the routine goes on to its next wait, then ends
        co_await NextFrame{};
        ++steps;
    }
};

LONGSHOT_REGISTER_TYPE(Host) {
    type.Base<Component>();
}

struct Fixture : ::testing::Test {
    TestWorld world;
    Host* host = world.Create("Host")->AddComponent<Host>();
};

}  // namespace

struct ScaleCase {
    float timeScale;
    bool realtime;
    float wait;
    double expectedAfter;  // real seconds, or negative for "never within 5 s"
};

class RoutineTimeScale : public Fixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineTimeScale, WaitsCountTheirOwnClock) {
    const ScaleCase c = GetParam();
    Time::SetTimeScale(c.timeScale);
    host->StartRoutine(c.realtime ? host->WaitReal(c.wait) : host->WaitGame(c.wait));
    world.StepSeconds(5.0, 0.01);
    if (c.expectedAfter < 0) {
        EXPECT_TRUE(host->marks.empty());
    } else {
        ASSERT_EQ(host->marks.size(), 1u);
        EXPECT_NEAR(host->marks[0], c.expectedAfter, 0.011);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, RoutineTimeScale,
    ::testing::Values(ScaleCase{1.0f, false, 1.0f, 1.0}, ScaleCase{0.0f, false, 0.5f, -1},
                      ScaleCase{0.01f, false, 0.02f, 2.0}, ScaleCase{0.0f, true, 0.5f, 0.5},
                      ScaleCase{0.01f, true, 1.5f, 1.5}, ScaleCase{1.0f, false, 0.0f, 0.01}));

TEST_F(Fixture, RoutineRunsToItsFirstWaitAtOnce) {
    host->StartRoutine(host->Forever());
    EXPECT_EQ(host->steps, 1);
    world.Step();
    EXPECT_EQ(host->steps, 2);
}

TEST_F(Fixture, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->steps, 1);
    world.Step();
    EXPECT_EQ(host->steps, 4);  // child ends, parent goes on, second child starts
    world.Step();
    EXPECT_EQ(host->steps, 6);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(Fixture, DeactivatingTheOwnerStopsItsRoutines) {
    host->StartRoutine(host->Forever());
    world.Step();
    host->gameObject().SetActive(false);
    world.Step(1.0 / 60, 3);
    EXPECT_EQ(host->steps, 2);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(Fixture, ARoutineCanStopItsOwnersRoutinesWhileRunning) {
    host->StartRoutine(host->StopsItself());
    world.Step(1.0 / 60, 3);
    EXPECT_EQ(host->steps, 2);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(Fixture, StartRoutineOnAnInactiveObjectIsRefused) {
    host->gameObject().SetActive(false);
    EXPECT_FALSE(host->StartRoutine(host->Forever()));
    EXPECT_EQ(host->steps, 0);
}

TEST_F(Fixture, DestroyingTheOwnerFreesItsRoutines) {
    host->StartRoutine(host->Forever());
    Destroy(&host->gameObject());
    world.Step(1.0 / 60, 2);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}
