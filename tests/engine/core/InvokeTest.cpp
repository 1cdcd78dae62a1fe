// Delayed calls by operation name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/core/Scripted.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using core_tests::Scripted;
using testing_support::TestWorld;

namespace {

using Calls = std::vector<std::string>;

class InvokeTest : public ::testing::Test {
protected:
    // Scripted is reached through static functions, so what it recorded would carry over into the
    // next test; clearing on both sides lets each test count from zero.
    void SetUp() override { Scripted::Reset(); }
    void TearDown() override { Scripted::Reset(); }
    Scripted& Make(const std::string& label) {
        return *world.Create(label)->AddComponent<Scripted>(label);
    }
    TestWorld world;
};

struct ScheduleCase {
    const char* name;
    float timeScale;
    float delay;
    float repeat;  // negative: a single call
    double realSeconds;
    size_t expectedCalls;
};

class InvokeSchedule : public InvokeTest, public ::testing::WithParamInterface<ScheduleCase> {};

}  // namespace

// Scheduling happens after the time scale is set, and the world then runs for real seconds. The
// expected count therefore depends on how much game time those real seconds amount to.
TEST_P(InvokeSchedule, CallsFollowGameTime) {
    const ScheduleCase c = GetParam();
    Scripted& s = Make("s");
    Time::SetTimeScale(c.timeScale);
    if (c.repeat < 0)
        s.Invoke("Ping", c.delay);
    else
        s.InvokeRepeating("Ping", c.delay, c.repeat);
    world.StepSeconds(c.realSeconds, 0.01);
    EXPECT_EQ(Scripted::CallsOf("Ping").size(), c.expectedCalls);
}

// At scale 0.01, 0.95 real seconds make 0.0095 game seconds, just short of the 0.01 delay, while
// 1.05 make 0.0105 and the call arrives. The repeating case is due at 0.1, 0.35, 0.6 and 0.85,
// hence four calls within one second.
INSTANTIATE_TEST_SUITE_P(
    Scales, InvokeSchedule,
    ::testing::Values(ScheduleCase{"Once", 1, 0.5f, -1, 1.0, 1},
                      ScheduleCase{"FrozenAtScaleZero", 0, 0.5f, -1, 5.0, 0},
                      ScheduleCase{"BulletTimeSlowsIt", 0.01f, 0.01f, -1, 0.95, 0},
                      ScheduleCase{"BulletTimeStillArrives", 0.01f, 0.01f, -1, 1.05, 1},
                      ScheduleCase{"RepeatsFromTheFirstCall", 1, 0.1f, 0.25f, 1.0, 4},
                      ScheduleCase{"RepeatFrozenAtScaleZero", 0, 0.1f, 0.25f, 3.0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvokeTest, CallsDueInTheSameFrameRunInDueOrderThenInTheOrderAsked) {
    Scripted& a = Make("a");
    Scripted& b = Make("b");
    a.Invoke("Pong", 0.10f);
    b.Invoke("Ping", 0.05f);
    a.Invoke("Ping", 0.05f);
    // One step covers both due times, so the order comes from the schedule and not from separate
    // frames. Pong was asked for first but is due last; the two Pings tie at 0.05 and keep the
    // order b, a.
    world.Step(0.2);
    EXPECT_EQ(Scripted::CallsOf("Ping").size() + Scripted::CallsOf("Pong").size(), 3u);
    Calls order;
    for (const auto& c : Scripted::Calls())
        if (c.ends_with("Ping") || c.ends_with("Pong")) order.push_back(c);
    EXPECT_EQ(order, (Calls{"b.Ping", "a.Ping", "a.Pong"}));
}

TEST_F(InvokeTest, ACallCanCancelOrRescheduleItselfOrOthers) {
    struct Case {
        const char* name;
        Scripted::Hook onPing;
        size_t pings;
        size_t pongs;
    };
    // Pong is asked for after Ping and both are due at 0.1, so it is still pending when the first
    // Ping runs its hook. Rescheduling by 0.25 gives Pings at 0.1, 0.35, 0.6 and 0.85.
    const Case cases[] = {
        {"repeating call cancels itself", [](Scripted& s) { s.CancelInvoke("Ping"); }, 1, 1},
        {"cancels every call, one due in the same frame", [](Scripted& s) { s.CancelInvoke(); }, 1,
         0},
        {"schedules itself again", [](Scripted& s) { s.Invoke("Ping", 0.25f); }, 4, 1},
        {"destroys its object", [](Scripted& s) { Destroy(&s.gameObject()); }, 1, 0},
    };
    for (const Case& c : cases) {
        Scripted::Reset();
        Scripted& s = Make("s");
        const Ref<Scripted> ref = &s;
        Scripted::On("s", "Ping", c.onPing);
        // The rescheduling case starts with a single call, since a repeating one would add its own
        // Pings to those the hook asks for.
        if (std::string(c.name).starts_with("schedules"))
            s.Invoke("Ping", 0.1f);
        else
            s.InvokeRepeating("Ping", 0.1f, 0.1f);
        s.Invoke("Pong", 0.1f);
        world.StepSeconds(1.0, 0.01);
        EXPECT_EQ(Scripted::CallsOf("Ping").size(), c.pings) << c.name;
        EXPECT_EQ(Scripted::CallsOf("Pong").size(), c.pongs) << c.name;
        if (ref) {
            // Only the case with four Pings still has a call pending after one second, the one due
            // at 1.1.
            EXPECT_EQ(ref->IsInvoking("Ping"), c.pings == 4) << c.name;
            // All cases share one world, so a survivor has to go now or its pending Ping would be
            // counted in the next case.
            DestroyImmediate(&ref->gameObject());
        }
        world.Step();
    }
}
