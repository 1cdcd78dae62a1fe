/*
 * Checks that misuse of the engine ends in an assertion: dead references, a missing engine and a
 * spent routine. With a TestWorld or AssertTrap in place the failure arrives as an AssertFailure
 * exception; the last test swaps the handler to check that the process really dies.
 */
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::AssertFailure;
using testing_support::AssertTrap;
using testing_support::TestWorld;

namespace {

class Holder : public Component {};

TEST(AssertTest, DereferencingADeadRefIsTrapped) {
    TestWorld world;
    GameObject* go = world.Create("Doomed");
    Ref<GameObject> ref = go;
    Ref<Holder> holder = go->AddComponent<Holder>();
    EXPECT_EQ(ref->name(), "Doomed");
    Destroy(go);
    // The object is destroyed during this step, after which both references are dead.
    world.Step();
    EXPECT_THROW((void)ref->name(), AssertFailure);
    EXPECT_THROW((void)*holder, AssertFailure);
    EXPECT_THROW((void)*Ref<GameObject>(), AssertFailure);
    EXPECT_EQ(ref.get(), nullptr);  // get() is the checked way to ask
}

TEST(AssertTest, TheEngineIsAbsentOutsideAWorld) {
    AssertTrap trap;
    EXPECT_FALSE(Engine::HasCurrent());
    EXPECT_THROW(Engine::Current(), AssertFailure);
}

Routine Idle() {
    co_await NextFrame{};
}

TEST(AssertTest, StartingARoutineThatWasMovedFromIsTrapped) {
    TestWorld world;
    auto* holder = world.Create("Holder")->AddComponent<Holder>();
    Routine routine = Idle();
    EXPECT_TRUE(holder->StartRoutine(std::move(routine)));
    // The first start moved the routine's contents out, so nothing is left to run.
    EXPECT_THROW(holder->StartRoutine(std::move(routine)), AssertFailure);
}

TEST(AssertTest, AHandlerThatReturnsStillStops) {
    AssertTrap trap;
    // Keeps the trap's handler so it can be put back before the trap goes away.
    const AssertHandler throwing = SetAssertHandler(nullptr);
    EXPECT_DEATH(LONGSHOT_ASSERT(false, "broken"), "Assertion failed: broken");
    SetAssertHandler([](const AssertInfo&) {});
    // EXPECT_DEATH runs the statement in a child process; the empty pattern accepts any output.
    EXPECT_DEATH(LONGSHOT_ASSERT(1 + 1 == 3, "returned"), "");
    SetAssertHandler(throwing);
}

}  // namespace
