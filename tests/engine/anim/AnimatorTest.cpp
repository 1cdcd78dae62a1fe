/*
 * Tests the Animator's state machine: triggers and conditions, exit times, blends, any-state
 * transitions and the messages for faulty controllers. Controllers are JSON text that Load wraps
 * into a scene with one object, "Rifle", holding a Cue and an Animator. A test stores the result
 * in animator, sets parameters, runs frames of 0.25 s and reads the outcome through State and X,
 * which depend on that pointer and on the rifle set by Load. The last tests go through Resources
 * instead, to check controllers kept in files of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneLoader.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

int gCues = 0;

class Cue : public Component {
public:
    void Shell() { ++gCues; }
};

LONGSHOT_REGISTER_TYPE(Cue) {
    type.Base<Component>();
    type.Operation("Shell", &Cue::Shell);
}

// An inline clip holding x, or (with `timed`) moving x with the time shown.
std::string Clip(const char* name, const char* wrap, float length, float x, bool timed = false) {
    // The last key holds the clip's length when timed, so x equals the clip time, and otherwise
    // the same x as the first key, which keeps the pose constant. std::to_string gives plain
    // decimals such as "1.000000", which are valid JSON numbers.
    const std::string end = std::to_string(timed ? length : x);
    return std::string(R"({"name": ")") + name + R"(", "wrapMode": ")" + wrap + R"(", "length": )" +
           std::to_string(length) +
           R"(, "tracks": [{"property": "localPosition", "keys": [{"time": 0, "value": [)" +
           std::to_string(timed ? 0 : x) + R"(, 0, 0]}, {"time": )" + std::to_string(length) +
           R"(, "value": [)" + end + R"(, 0, 0]}]}]})";
}

// Idle loops; a "Reload" trigger plays Reload (1 s), a "Bolt" trigger plays Bolt (0.5 s, with
// a cue at 0.25, its clip unnamed); both return to Idle at their end.
std::string RifleController() {
    // The order matters in two places. With no defaultState given, the machine starts in the first
    // state, Idle, and a test finds Bolt at index 1. Within Idle, Reload is listed before Bolt and
    // so wins when both triggers are set.
    return R"({"name": "Rifle",
      "parameters": [{"name": "Bolt", "type": "Trigger"}, {"name": "Reload", "type": "Trigger"}],
      "states": [
        {"name": "Idle", "clip": )" +
           Clip("IdleClip", "Loop", 1, 0) + R"(, "transitions": [
            {"to": "Reload", "conditions": [{"parameter": "Reload"}]},
            {"to": "Bolt", "conditions": [{"parameter": "Bolt"}]}]},
        {"name": "Bolt", "clip": {"length": 0.5,
           "events": [{"time": 0.25, "operation": "Shell"}]},
         "transitions": [{"to": "Idle", "exitTime": 1}]},
        {"name": "Reload", "clip": )" +
           Clip("ReloadClip", "Once", 1, 2) + R"(,
         "transitions": [{"to": "Idle", "exitTime": 1}]}]})";
}

class AnimatorMachine : public animtest::AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        gCues = 0;
    }
    // Returns null when the scene does not load. A faulty controller does not cause that: it is
    // logged and the Animator is still there. The caller has to store the result in animator
    // itself, while rifle is set here.
    Animator* Load(const std::string& controller) {
        const std::string scene = R"({"objects": [{"name": "Rifle", "components": [
            {"type": "Cue"}, {"type": "Animator", "controller": )" +
                                  controller + "}]}]}";
        if (!world.LoadSceneJson(scene)) return nullptr;
        rifle = world.engine().activeScene().FindPath("Rifle");
        return rifle->GetComponent<Animator>();
    }
    // Tries a fixed list of names, because the state info is only asked whether it matches a name.
    // A test that brings in a new state name has to add it to the list, or it gets "?".
    std::string State() const {
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        for (const char* name : {"Idle", "Bolt", "Reload", "A", "B", "Walk", "Stop"})
            if (info.IsName(name)) return name;
        return "?";
    }
    float X() const { return rifle->transform().localPosition().x; }

    GameObject* rifle = nullptr;
    Animator* animator = nullptr;
};

TEST(StringToHash, IsTheCrc32OfTheName) {
    // The hash is a signed int, so a CRC with its top bit set comes out negative, as for "Bolt".
    // Names are hashed with their case, and a full path such as "Base Layer.Idle" is hashed as one
    // string.
    const std::pair<const char*, int> cases[] = {{"", 0},
                                                 {"Bolt", -839757255},
                                                 {"Reload", -1525363869},
                                                 {"Hit", 1654612129},
                                                 {"Base Layer.Idle", 1432961145}};
    for (const auto& [name, hash] : cases) EXPECT_EQ(Animator::StringToHash(name), hash) << name;
    EXPECT_NE(Animator::StringToHash("bolt"), Animator::StringToHash("Bolt"));
}

TEST_F(AnimatorMachine, ATriggerStartsItsTransitionAndExitTimeReturns) {
    animator = Load(RifleController());
    ASSERT_TRUE(animator);
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("Bolt");
    // The frame that takes the transition enters Bolt at time 0. The second frame brings it to
    // 0.25 of 0.5 s, normalized 0.5, and the third reaches exit time 1 and goes back to Idle
    // within that same frame.
    Frames(1);
    EXPECT_EQ(State(), "Bolt");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Bolt"));
    Frames(1);
    EXPECT_EQ(State(), "Bolt");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    Frames(1);
    EXPECT_EQ(State(), "Idle") << "exit time 1 of the 0.5 s bolt";
    EXPECT_EQ(gCues, 1) << "the bolt clip's event";
    EXPECT_EQ(animator->controller()->states()[1].clip->name(), "Bolt") << "named after its state";
    Frames(4);
    EXPECT_EQ(State(), "Idle") << "the trigger was consumed";
}

TEST_F(AnimatorMachine, ATriggerWaitsUntilATransitionCanTakeIt) {
    // An empty rifle: reload and bolt are asked for together; the bolt follows the reload.
    animator = Load(RifleController());
    animator->SetTrigger("Reload");
    // The setter takes a name or its hash. Both triggers are set before the frame, but Idle can
    // follow only one transition and takes Reload; the Bolt trigger stays set, since no transition
    // out of Reload asks for it.
    animator->SetTrigger(Animator::StringToHash("Bolt"));
    Frames(1);
    EXPECT_EQ(State(), "Reload");
    EXPECT_FLOAT_EQ(X(), 2);
    // Four frames fill the 1 s of Reload and end in Idle. Bolt starts one frame later, so the way
    // back and the next transition do not share a frame.
    Frames(4);
    EXPECT_EQ(State(), "Idle");
    Frames(1);
    EXPECT_EQ(State(), "Bolt");
}

TEST_F(AnimatorMachine, ResetTriggerWithdrawsIt) {
    animator = Load(RifleController());
    animator->SetTrigger("Bolt");
    animator->ResetTrigger("Bolt");
    Frames(2);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorMachine, UnknownParametersAndStatesAreWarnedAbout) {
    animator = Load(RifleController());
    animator->SetTrigger("Fire");
    // No parameter has this hash, so there is no name to report and the message gives the number
    // instead.
    animator->SetTrigger(12345);
    // The name exists, but as a trigger. The setter has to match the parameter's type, and the
    // check for Idle at the end shows that the refused call did not set the trigger.
    animator->SetBool("Bolt", true);
    animator->Play("Dance");
    EXPECT_TRUE(world.log().Contains("Animator on \"Rifle\" has no trigger parameter \"Fire\""));
    EXPECT_TRUE(
        world.log().Contains("Animator on \"Rifle\" has no trigger parameter \"Hash 12345\""));
    EXPECT_TRUE(world.log().Contains("Animator on \"Rifle\" has no bool parameter \"Bolt\""));
    EXPECT_TRUE(world.log().Contains("Animator on \"Rifle\" has no state \"Dance\""));
    Frames(1);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorMachine, PlayJumpsAndKeepsAPlayingStateUnlessGivenATime) {
    animator = Load(RifleController());
    // A state entered by Play moves on in the very next frame, unlike one entered by a transition,
    // which spends its first frame at 0. The second Play changes nothing, so three frames give
    // 0.75; the third passes a time of 0 and starts the state over, giving 0.25 after one frame.
    animator->Play("Reload");
    Frames(2);
    animator->Play("Reload");
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    animator->Play("Reload", 0, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimatorMachine, SpeedScalesAndDisablingFreezes) {
    animator = Load(RifleController());
    animator->Play("Reload");
    animator->SetSpeed(2);
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Three frames at speed 2 would carry the 1 s clip past its end; the unchanged 0.5 shows that
    // no time passes while disabled.
    animator->SetEnabled(false);
    Frames(3);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorMachine, ABlendMovesThePoseOverItsDuration) {
    animator = Load(R"({"parameters": [{"name": "Go", "type": "Trigger"}], "states": [
        {"name": "A", "clip": )" +
                    Clip("a", "Loop", 1, 0) +
                    R"(, "transitions": [
           {"to": "B", "conditions": [{"parameter": "Go"}], "duration": 0.5}]},
        {"name": "B", "clip": )" +
                    Clip("b", "Loop", 1, 4) + "}]}");
    ASSERT_TRUE(animator);
    animator->SetTrigger("Go");
    // The frame that takes the trigger starts the blend at weight 0, so x is still that of A. A
    // frame later 0.25 of the 0.5 s are over and x is halfway between 0 and 4; the third frame
    // completes the blend and makes B the current state.
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(State(), "A") << "the current state is the source until the blend ends";
    EXPECT_FLOAT_EQ(X(), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 2);
    Frames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(State(), "B");
    EXPECT_FLOAT_EQ(X(), 4);
}

TEST_F(AnimatorMachine, ExitTimeBelowOneOnALoopComesRoundEachLoop) {
    animator = Load(R"({"parameters": [{"name": "Halt", "type": "Bool"}], "states": [
        {"name": "Walk", "clip": )" +
                    Clip("walk", "Loop", 1, 0, true) +
                    R"(, "transitions": [
           {"to": "Stop", "exitTime": 0.5, "conditions": [{"parameter": "Halt"}]}]},
        {"name": "Stop"}]})");
    ASSERT_TRUE(animator);
    Frames(3);  // past 0.5 of the first loop
    // The condition turns true only after 0.5 of the first loop has gone by. The transition is not
    // taken late: it waits until the same point comes round in the second loop, 1.5 in normalized
    // time.
    animator->SetBool("Halt", true);
    Frames(3);
    EXPECT_EQ(State(), "Walk");
    Frames(1);  // crosses 1.5
    EXPECT_EQ(State(), "Stop");
}

TEST_F(AnimatorMachine, AnyStateTransitionsGoFirstAndNotToTheirOwnState) {
    animator = Load(R"({"parameters": [{"name": "Hurt", "type": "Bool"}], "states": [
        {"name": "A", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Hurt"}]}]},
        {"name": "Idle"}, {"name": "B"}],
      "anyState": [{"to": "B", "conditions": [{"parameter": "Hurt"}]}]})");
    ASSERT_TRUE(animator);
    // Hurt opens both A's own transition to Idle and the any-state one to B, and B wins. As a bool
    // it is not used up, so the any-state transition stays open while B is current.
    animator->SetBool("Hurt", true);
    Frames(1);
    EXPECT_EQ(State(), "B");
    // B has no clip and is measured as if it lasted 1 s: after the frame that enters it at 0, four
    // frames bring the normalized time to 1. A restart on each frame would keep it near 0.
    Frames(4);
    EXPECT_EQ(State(), "B");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1)
        << "not restarted by its own any-state transition";
}

struct ConditionCase {
    const char* type;
    const char* condition;  // the fields after "parameter"
    const char* value;      // JSON of the value set
    bool passes;
};

class Conditions : public AnimatorMachine, public ::testing::WithParamInterface<ConditionCase> {};

// Builds a controller with one parameter P and a transition from A to B that hangs on the
// condition alone, then sets P and runs one frame. Being in B means the condition passed.
TEST_P(Conditions, DecideTheTransition) {
    const ConditionCase c = GetParam();
    animator = Load(std::string(R"({"parameters": [{"name": "P", "type": ")") + c.type +
                    R"("}], "states": [{"name": "A", "transitions": [{"to": "B", "conditions": [
                    {"parameter": "P")" +
                    c.condition + R"(}]}]}, {"name": "B"}]})");
    ASSERT_TRUE(animator);
    const Json value = Json::parse(c.value);
    // The JSON value tells a bool from a number, but not an int from a float, so the declared type
    // decides between those two setters.
    if (value.is_boolean())
        animator->SetBool("P", value.get<bool>());
    else if (std::string(c.type) == "Int")
        animator->SetInteger("P", value.get<int>());
    else
        animator->SetFloat("P", value.get<float>());
    Frames(1);
    EXPECT_EQ(State() == "B", c.passes) << c.type << c.condition << " with " << c.value;
}

// Greater and Less are strict: 1.0 against a threshold of 1 passes neither, and the same goes for
// 3 against 3 with an Int. A Bool condition without a mode asks for true.
INSTANTIATE_TEST_SUITE_P(
    Modes, Conditions,
    ::testing::Values(
        ConditionCase{"Bool", "", "true", true}, ConditionCase{"Bool", "", "false", false},
        ConditionCase{"Bool", R"(, "mode": "IfNot")", "false", true},
        ConditionCase{"Bool", R"(, "mode": "IfNot")", "true", false},
        ConditionCase{"Float", R"(, "mode": "Greater", "threshold": 1)", "1.0", false},
        ConditionCase{"Float", R"(, "mode": "Greater", "threshold": 1)", "1.01", true},
        ConditionCase{"Float", R"(, "mode": "Less", "threshold": 1)", "0.99", true},
        ConditionCase{"Float", R"(, "mode": "Less", "threshold": 1)", "1.0", false},
        ConditionCase{"Int", R"(, "mode": "Equals", "threshold": 3)", "3", true},
        ConditionCase{"Int", R"(, "mode": "Equals", "threshold": 3)", "2", false},
        ConditionCase{"Int", R"(, "mode": "NotEqual", "threshold": 3)", "2", true},
        ConditionCase{"Int", R"(, "mode": "Greater", "threshold": 3)", "3", false},
        ConditionCase{"Int", R"(, "mode": "Greater", "threshold": 3)", "4", true}));

// ---- controller files -------------------------------------------------------------------------

struct BadControllerCase {
    const char* controller;
    const char* message;  // after "test.json: Rifle: Animator.controller."
};

class BadControllers : public AnimatorMachine,
                       public ::testing::WithParamInterface<BadControllerCase> {};

// A fault in a controller must not cost the scene its object, so the Animator has to exist even
// though its controller was reported. The two frames at the end run it in that condition.
TEST_P(BadControllers, NameTheFileObjectAndField) {
    const BadControllerCase c = GetParam();
    animator = Load(c.controller);
    ASSERT_TRUE(animator) << "the scene loads";
    EXPECT_TRUE(
        world.log().Contains(std::string("test.json: Rifle: Animator.controller.") + c.message))
        << "expected: " << c.message;
    Frames(2);
}

// The messages give the path of the field with indices from 0, so the transition of the second
// state is "states[1].transitions[0]". A mode is needed for a Float condition but may be left out
// for a Bool or Trigger. Transitions that lead back to A are there to give "to" a valid target,
// which leaves the condition as the thing to report.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadControllers,
    ::testing::Values(
        BadControllerCase{
            R"({"states": [{"name": "A", "transitions": [{"to": "Nowhere", "exitTime": 1}]}]})",
            "states[0].transitions[0].to: no state \"Nowhere\""},
        BadControllerCase{
            R"({"states": [{"name": "A"}, {"name": "B", "transitions": [{"to": "A"}]}]})",
            "states[1].transitions[0]: a transition needs a condition or an exit time"},
        BadControllerCase{
            R"({"parameters": [{"name": "S", "type": "Float"}], "states": [{"name": "A",
                            "transitions": [{"to": "A", "conditions": [{"parameter": "S", "threshold": 1}]}]}]})",
            "states[0].transitions[0].conditions[0].mode: missing"},
        BadControllerCase{
            R"({"parameters": [{"name": "Bolt", "type": "Trigger"}], "states": [{"name": "A",
                            "transitions": [{"to": "A", "conditions": [{"parameter": "Bolt", "mode": "Greater"}]}]}]})",
            "states[0].transitions[0].conditions[0].mode: does not apply to parameter \"Bolt\""},
        BadControllerCase{
            R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Q"}]}]}]})",
            "states[0].transitions[0].conditions[0].parameter: no parameter \"Q\""},
        BadControllerCase{
            R"({"parameters": [{"name": "V", "type": "Vector"}], "states": [{"name": "A"}]})",
            "parameters[0].type: unknown value \"Vector\""},
        BadControllerCase{R"({"defaultState": "Start", "states": [{"name": "A"}]})",
                          "defaultState: no state \"Start\""},
        BadControllerCase{R"({"states": [{"name": "A"}, {"name": "A"}]})",
                          "states[1].name: a second state named \"A\""},
        BadControllerCase{R"({"states": []})", "states: a controller needs at least one state"},
        BadControllerCase{R"({"states": [{"name": "A", "speed": "fast"}]})",
                          "states[0].speed: expected a number"}));

// Both instances name the same file and must end up with the same controller object, while the
// trigger set on one leaves the other in Idle. State() is of no use here, since it reads the
// fixture's animator, which this test does not set.
TEST_F(AnimatorMachine, ControllerFilesAreSharedButParametersAreNot) {
    animtest::AssetDir assets("controllers");
    assets.Write("anims/rifle.controller.json", RifleController());
    assets.Write("prefabs/Rifle.json", R"({"name": "Rifle", "components": [
        {"type": "Cue"}, {"type": "Animator", "controller": "anims/rifle.controller.json"}]})");
    auto prefab = Resources::Load<Prefab>("prefabs/Rifle.json");
    ASSERT_TRUE(prefab);
    auto* a = Instantiate(*prefab)->GetComponent<Animator>();
    auto* b = Instantiate(*prefab)->GetComponent<Animator>();
    ASSERT_TRUE(a && b && a->controller());
    EXPECT_EQ(a->controller(), b->controller());
    EXPECT_EQ(a->controller()->name(), "Rifle");
    a->SetTrigger("Bolt");
    Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Bolt"));
    EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// A file with a fault still loads as a controller that is not null. The message starts with the
// controller file and the name given inside it, where an inline controller is reported under the
// scene and the object. The transition also lacks a condition and an exit time, but only the
// message on its target is looked for.
TEST_F(AnimatorMachine, AControllerFileWithErrorsNamesTheFileAndField) {
    animtest::AssetDir assets("badcontroller");
    assets.Write(
        "anims/deer.controller.json",
        R"({"name": "Deer", "states": [{"name": "Walk", "transitions": [{"to": "Run"}]}]})");
    auto controller = Resources::Load<AnimatorController>("anims/deer.controller.json");
    ASSERT_TRUE(controller);
    EXPECT_TRUE(world.log().Contains(
        "anims/deer.controller.json: Deer: states[0].transitions[0].to: no state \"Run\""));
}

}  // namespace
