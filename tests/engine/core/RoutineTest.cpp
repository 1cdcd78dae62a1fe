/*
 * Checks the coroutines that components start as routines: when they resume, which clock their
 * waits follow and what ends them. The coroutines bump counters around their waits, so a count
 * after a known number of frames tells how far a routine got. StartRoutine runs the body up to its
 * first wait, and the rest runs as the world steps frames. Many tests finish with the engine's own
 * routine Count, which shows that an ended routine is dropped and not merely skipped.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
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
    // Awaiting a child runs it in place of the parent until it ends. The count is 1 after the
    // start; the next frame ends the child (2), resumes the parent (3) and starts the second child
    // (4); the frame after that brings 5 and 6.
    Routine Parent() {
        co_await Child();
        ++steps;
        co_await Child();
        ++steps;
    }
    // Has no end of its own, so it leaves the routine list only when something stops it.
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

// Counts its own destruction, as a routine's local would when its frame goes.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

// A routine owner that keeps an event of its own and notes the order of its steps.
class Watcher : public Component {
public:
    std::vector<std::string> order;
    Event<> changed;
    int guardsDestroyed = 0;
    int steps = 0;
    bool startInOnDisable = false;

    void LateUpdate() override { order.push_back("LateUpdate"); }
    // Whether this routine is accepted depends on why OnDisable runs: the component alone was
    // disabled, or the whole object is going inactive.
    void OnDisable() override {
        if (startInOnDisable) StartRoutine(Count());
    }

    Routine Count() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    // Waits before it notes anything, so starting it adds no entry to order.
    Routine EveryEndOfFrame() {
        for (;;) {
            co_await EndOfFrame{};
            order.push_back("EndOfFrame");
        }
    }
    // The subscription is a local of the routine, while the event it belongs to is a member of the
    // component. The routine's frame therefore has to be destroyed before its owner is.
    Routine Listening() {
        auto sub = changed.Subscribe([] {});
        Guard g{&guardsDestroyed};
        for (;;) co_await NextFrame{};
    }
    // Waits first, so the exception is thrown when the engine resumes the routine and not inside
    // StartRoutine.
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("child failed");
    }
    Routine AfterAThrowingChild() {
        co_await Throws();
        ++steps;
    }
};

LONGSHOT_REGISTER_TYPE(Watcher) {
    type.Base<Component>();
}

// The world is declared before the host because members are initialised in that order and the host
// is created in it.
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
    // Started before the first frame, so the time noted at the resume can be compared directly
    // with the length of the wait.
    host->StartRoutine(c.realtime ? host->WaitReal(c.wait) : host->WaitGame(c.wait));
    world.StepSeconds(5.0, 0.01);
    if (c.expectedAfter < 0) {
        EXPECT_TRUE(host->marks.empty());
    } else {
        ASSERT_EQ(host->marks.size(), 1u);
        // A wait ends on a frame boundary, so it may be late by one 0.01 s frame; the rest of the
        // tolerance is for rounding.
        EXPECT_NEAR(host->marks[0], c.expectedAfter, 0.011);
    }
}

// A game wait is stretched by the scale: 0.02 s at scale 0.01 takes 0.02 / 0.01 = 2 real seconds,
// and at scale 0 it does not end. Real waits ignore the scale. A wait of 0 still gives up one
// frame, so it resumes at 0.01.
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
    // One step at the start and one in the first frame; the three frames after the deactivation
    // add none.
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
    // Calling Forever() only builds the routine. Since the start is refused, its body does not
    // even run to the first wait.
    EXPECT_EQ(host->steps, 0);
}

TEST_F(Fixture, DestroyingTheOwnerFreesItsRoutines) {
    host->StartRoutine(host->Forever());
    Destroy(&host->gameObject());
    world.Step(1.0 / 60, 2);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

namespace {

// These coroutines are free functions that get their state as parameters, which are copied into
// the coroutine's frame. The counters are reached by pointer and must outlive the routine.
Routine Resumes(int* resumed, std::function<bool()> condition) {
    co_await WaitUntil{std::move(condition)};
    ++*resumed;
}

Routine ResumesAtEndOfFrame(int* resumed, int times) {
    for (int i = 0; i < times; ++i) {
        co_await EndOfFrame{};
        ++*resumed;
    }
}

// The value of after tells two endings apart: 1 means the routine was stopped at its second wait,
// 2 that it ran to its end.
Routine ActsNextFrame(std::function<void()> act, int* after) {
    co_await NextFrame{};
    act();
    ++*after;  // a routine goes on to its next wait whatever it did to its owner
    co_await NextFrame{};
    ++*after;
}

// Takes the address of the handle because a test may start this routine before the victim has one;
// it is read only after the wait.
Routine StopsNextFrame(Watcher* owner, RoutineHandle* victim) {
    co_await NextFrame{};
    owner->StopRoutine(*victim);
}

Routine GuardedChild(int* destroyed) {
    Guard g{destroyed};
    co_await WaitSeconds{10};
}

// Parent and child each hold a Guard, so freeing the whole chain adds 2 to destroyed. The child's
// 10 s wait keeps both suspended when the test stops them.
Routine GuardedParent(int* destroyed, int* after) {
    Guard g{destroyed};
    co_await GuardedChild(destroyed);
    ++*after;
}

struct WatcherFixture : ::testing::Test {
    TestWorld world;
    Watcher* w = world.Create("Watcher")->AddComponent<Watcher>();
};

}  // namespace

TEST_F(WatcherFixture, AConditionThatThrowsStopsOnlyItsRoutine) {
    int resumed = 0;
    w->StartRoutine(Resumes(&resumed, []() -> bool { throw std::runtime_error("no target"); }));
    w->StartRoutine(w->Count());
    EXPECT_NO_THROW(world.Step(1.0 / 60, 3));
    EXPECT_TRUE(world.log().Contains("no target"));
    // One step at the start plus one for each of the three frames.
    EXPECT_EQ(w->steps, 4);  // the counting routine went on
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(world.engine().routines().Count(), 1u);
}

TEST_F(WatcherFixture, AConditionThatDestroysTheOwnerDoesNotResumeTheRoutine) {
    for (bool immediate : {false, true}) {
        Watcher* owner = world.Create("Owner")->AddComponent<Watcher>();
        Ref<GameObject> go = &owner->gameObject();
        int resumed = 0;
        owner->StartRoutine(Resumes(&resumed, [go, immediate] {
            if (immediate)
                DestroyImmediate(go.get());
            else
                Destroy(go.get());
            // Answers that the wait is over, although the owner has just been destroyed. The
            // engine has to look at the owner again after calling the condition and before
            // resuming.
            return true;
        }));
        world.Step();
        EXPECT_FALSE(go) << immediate;
        EXPECT_EQ(resumed, 0) << immediate;
        EXPECT_EQ(world.engine().routines().Count(), 0u) << immediate;
    }
}

TEST_F(WatcherFixture, EndOfFrameResumesOncePerFrameAfterLateUpdate) {
    w->StartRoutine(w->EveryEndOfFrame());
    world.Step(1.0 / 60, 3);
    EXPECT_EQ(w->order, (std::vector<std::string>{"LateUpdate", "EndOfFrame", "LateUpdate",
                                                  "EndOfFrame", "LateUpdate", "EndOfFrame"}));
}

// Whatever became of the first routine's end-of-frame wait, it must leave nothing behind that
// keeps a later one from being resumed.
TEST_F(WatcherFixture, EndOfFrameWaitsAreResumedWhateverEndedBefore) {
    struct Case {
        const char* name;
        void (*end)(Watcher& w, RoutineHandle h);
    };
    const Case cases[] = {
        {"ran to its end", [](Watcher&, RoutineHandle) {}},
        {"stopped while waiting", [](Watcher& w, RoutineHandle h) { w.StopRoutine(h); }},
        {"owner deactivated while waiting",
         [](Watcher& w, RoutineHandle) {
             w.gameObject().SetActive(false);
             w.gameObject().SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        int resumed = 0;
        const RoutineHandle first = w->StartRoutine(ResumesAtEndOfFrame(&resumed, 1));
        c.end(*w, first);
        world.Step(1.0 / 60, 2);
        w->StartRoutine(ResumesAtEndOfFrame(&resumed, 3));
        world.Step(1.0 / 60, 3);
        // The first routine adds 1 only where it was left to run; the second adds 3 in each case,
        // which gives 4 or 3. Comparing with a std::string compares the text and not the pointers.
        EXPECT_EQ(resumed, c.name == std::string("ran to its end") ? 4 : 3) << c.name;
    }
}

TEST_F(WatcherFixture, ARoutineStoppedByAnotherInTheSamePassIsNotResumed) {
    for (bool stopperFirst : {true, false}) {
        Watcher* owner = world.Create("Owner")->AddComponent<Watcher>();
        RoutineHandle counting;
        if (stopperFirst) {
            owner->StartRoutine(StopsNextFrame(owner, &counting));
            counting = owner->StartRoutine(owner->Count());
        } else {
            counting = owner->StartRoutine(owner->Count());
            owner->StartRoutine(StopsNextFrame(owner, &counting));
        }
        world.Step(1.0 / 60, 3);
        // Counting reaches 1 when it starts. If the stopper comes first in the pass, it ends
        // there; otherwise counting is resumed once more, to 2, before the stop. The remaining
        // frames would show a routine that had gone on.
        EXPECT_EQ(owner->steps, stopperFirst ? 1 : 2) << stopperFirst;
        DestroyImmediate(&owner->gameObject());
        world.Step();
    }
}

TEST_F(WatcherFixture, StoppingANestedRoutineMidwayDestroysTheLocalsOfBothAtOnce) {
    struct Case {
        const char* name;
        void (*stop)(Watcher& w, RoutineHandle h);
    };
    const Case cases[] = {
        {"stopped", [](Watcher& w, RoutineHandle h) { w.StopRoutine(h); }},
        {"all stopped", [](Watcher& w, RoutineHandle) { w.StopAllRoutines(); }},
        {"owner deactivated", [](Watcher& w, RoutineHandle) { w.gameObject().SetActive(false); }},
        {"owner destroyed", [](Watcher& w, RoutineHandle) { DestroyImmediate(&w.gameObject()); }},
    };
    for (const Case& c : cases) {
        Watcher* owner = world.Create("Owner")->AddComponent<Watcher>();
        int destroyed = 0, after = 0;
        const RoutineHandle h = owner->StartRoutine(GuardedParent(&destroyed, &after));
        world.Step();
        c.stop(*owner, h);
        world.engine().routines().Collect();  // what the end of the routine pass does
        EXPECT_EQ(destroyed, 2) << c.name;
        // Longer than the child's 10 s wait, so a chain that had survived the stop would reach the
        // parent's last line and raise after.
        world.StepSeconds(11);
        EXPECT_EQ(after, 0) << c.name;
        EXPECT_EQ(world.engine().routines().Count(), 0u) << c.name;
    }
}

TEST_F(WatcherFixture, ARoutineStartedFromOnDisableRunsOnlyIfTheObjectStaysActive) {
    w->startInOnDisable = true;
    w->SetEnabled(false);  // the object stays active: the routine runs
    EXPECT_EQ(w->steps, 1);
    w->StopAllRoutines();
    w->SetEnabled(true);
    w->gameObject().SetActive(false);  // refused: the object is going inactive
    // Still the 1 from the first start: the refused routine did not run to its first wait.
    EXPECT_EQ(w->steps, 1);
    EXPECT_TRUE(world.log().Contains("Routine not started: \"Watcher\" is inactive"));
    Destroy(&w->gameObject());
    world.Step();
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(WatcherFixture, AnExceptionInANestedRoutineStopsItsParent) {
    w->StartRoutine(w->AfterAThrowingChild());
    world.Step(1.0 / 60, 3);
    EXPECT_TRUE(world.log().Contains("Routine stopped by an exception: child failed"));
    // The exception passes through the parent's co_await, so the line after it is not reached.
    EXPECT_EQ(w->steps, 0);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

TEST_F(WatcherFixture, ARoutinesLocalsGoBeforeItsOwnerWhenASceneUnloads) {
    w->StartRoutine(w->Listening());
    world.Step();
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": []})"));
    world.Step(1.0 / 60, 2);
    EXPECT_EQ(world.engine().routines().Count(), 0u);
}

// The acting routine runs first in the pass; the victims' routines come after it.
TEST_F(WatcherFixture, ARoutineThatTakesDownObjectsStopsTheirRoutinesInTheSamePass) {
    struct Case {
        const char* name;
        void (*act)(GameObject& parent, GameObject& child);
        bool childAlive;
    };
    const Case cases[] = {
        {"destroys the parent", [](GameObject& p, GameObject&) { Destroy(&p); }, false},
        {"destroys the parent at once", [](GameObject& p, GameObject&) { DestroyImmediate(&p); },
         false},
        {"deactivates the parent", [](GameObject& p, GameObject&) { p.SetActive(false); }, true},
        {"destroys the child", [](GameObject&, GameObject& c) { Destroy(&c); }, false},
    };
    for (const Case& c : cases) {
        // Each action is taken twice: by a routine of the bystander w, and by a routine of the
        // child that the action hits.
        for (bool ownRoutine : {false, true}) {
            GameObject* parent = world.Create("Parent");
            Watcher* child = world.Create("Child")->AddComponent<Watcher>();
            child->transform().SetParent(&parent->transform());
            Watcher* actor = ownRoutine ? child : w;
            int after = 0;
            const Ref<Watcher> childRef = child;
            const Ref<GameObject> parentRef = parent;
            actor->StartRoutine(
                ActsNextFrame([&, c] { c.act(*parent, child->gameObject()); }, &after));
            // Started after the acting routine, so it comes later in the pass and is still due
            // when the action happens.
            child->StartRoutine(child->Count());
            world.Step(1.0 / 60, 3);
            const std::string name = std::string(c.name) + (ownRoutine ? " (own routine)" : "");
            EXPECT_EQ(static_cast<bool>(childRef), c.childAlive) << name;
            if (childRef) {
                // Only the step from its start: the action ended the routine before its first
                // resume, even where the child itself lives on.
                EXPECT_EQ(childRef->steps, 1) << name;
            }
            // The bystander's routine runs to its end. The child's own gets past the action to its
            // next wait and is then ended, so it stops at 1.
            EXPECT_EQ(after, ownRoutine ? 1 : 2) << name;
            // The parent is still there where it was only deactivated or only its child was
            // destroyed.
            if (parentRef) DestroyImmediate(parentRef.get());
            world.Step();
            EXPECT_EQ(world.engine().routines().Count(), 0u) << name;
        }
    }
}
