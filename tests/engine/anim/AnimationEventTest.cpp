/*
 * Tests which clip events an Animation fires, in which frame and order, and on which components.
 * The fixture puts an Animation and a Listener on one object; a test builds a clip with EventClip
 * and At, starts it with PlayClip and moves time on with Frames. Receivers append text to the
 * shared log gCalls, which is then compared with the expected calls. The log outlives a test, so
 * SetUp empties it, and takes frame0 as the zero for the frame numbers Call writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvents.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

// Records the calls it receives as "<label>.<operation>[:<parameter>]@<frame>".
class Listener : public Component {
public:
    std::string label = "L";
    bool hideOnMark = false;
    float seenX = -1;

    // Logs before it hides the object, so the hiding call itself is still in gCalls. seenX holds x
    // as it stood during the call, which shows whether the pose was written before the events
    // fired.
    void Mark() {
        Record("Mark");
        seenX = transform().localPosition().x;
        if (hideOnMark) gameObject().SetActive(false);
    }
    void Volume(float v) { Record("Volume:" + Trim(std::to_string(v))); }
    void Count(int n) { Record("Count:" + std::to_string(n)); }
    void Say(const std::string& s) { Record("Say:" + s); }

private:
    void Record(const std::string& call) {
        gCalls.push_back(label + "." + call + "@" + std::to_string(Time::frameCount()));
    }
    // Cuts the six decimals of std::to_string: "0.500000" becomes "0.5", while "2.000000" becomes
    // "2." and then "2". Zeros before the point stay, as the point stops the search.
    static std::string Trim(std::string s) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
};

// Has only a plain "Volume": it takes the call without the parameter.
class PlainListener : public Component {
public:
    void Volume() { gCalls.push_back("Plain.Volume"); }
};

LONGSHOT_REGISTER_TYPE(Listener) {
    type.Base<Component>();
    type.Operation("Mark", &Listener::Mark);
    // For methods with a parameter; its type decides whether the event's float, int or string
    // field is passed.
    AddEventOperation(type, "Volume", &Listener::Volume);
    AddEventOperation(type, "Count", &Listener::Count);
    AddEventOperation(type, "Say", &Listener::Say);
}

LONGSHOT_REGISTER_TYPE(PlainListener) {
    type.Base<Component>();
    type.Operation("Volume", &PlainListener::Volume);
}

// The name has to stay "Events", since PlayClip looks the clip up by it.
std::shared_ptr<AnimationClip> EventClip(float length, WrapMode wrap,
                                         std::vector<AnimationEvent> events) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetName("Events");
    clip->SetLength(length);
    clip->SetWrapMode(wrap);
    for (auto& e : events) clip->AddEvent(std::move(e));
    return clip;
}

// Leaves the parameters at their defaults, which show up in the log as "Say:" and "Count:0".
AnimationEvent At(float time, const char* operation) {
    AnimationEvent e;
    e.time = time;
    e.operation = operation;
    return e;
}

class AnimationEvents : public animtest::AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        gCalls.clear();
        rig = world.Create("Rig");
        anim = rig->AddComponent<Animation>();
        listener = rig->AddComponent<Listener>();
        frame0 = Time::frameCount();
    }
    // Play finds the clip by name, so AddClip comes first. The speed is set after Play but before
    // a frame has run, so it already holds for the first step.
    void PlayClip(std::shared_ptr<AnimationClip> clip, float speed = 1) {
        anim->AddClip(std::move(clip));
        anim->Play("Events");
        (*anim)["Events"]->SetSpeed(speed);
    }
    // A call recorded `frames` frames after the clip started.
    std::string Call(const std::string& call, int frames) const {
        // Fits only a Listener whose label is still "L"; tests with other receivers spell their
        // lines out.
        return "L." + call + "@" + std::to_string(frame0 + frames);
    }

    GameObject* rig = nullptr;
    Animation* anim = nullptr;
    Listener* listener = nullptr;
    int64_t frame0 = 0;
};

TEST_F(AnimationEvents, FireOnceEachLoopIncludingAtTheStartAndTheEnd) {
    // A second's loop at quarter-second frames: frame n covers clip time [(n-1)/4, n/4).
    PlayClip(EventClip(1, WrapMode::Loop, {At(0, "Mark"), At(0.5f, "Say"), At(1, "Count")}));
    // The event at the loop's end fires in the frame that opens the next loop, ahead of the one at
    // 0. Twelve frames make three loops, and the third end would fall in frame 13, so Count is
    // logged twice.
    Frames(12);
    const std::vector<std::string> expected = {
        Call("Mark", 1),    Call("Say:", 3),                   // first loop
        Call("Count:0", 5), Call("Mark", 5), Call("Say:", 7),  // end of the first, second loop
        Call("Count:0", 9), Call("Mark", 9), Call("Say:", 11)};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(AnimationEvents, AClipPlayedOnceFiresItsEndEventOnTheFrameItEnds) {
    // Without a loop to follow, the end event belongs to the frame that arrives at 0.5, the
    // second, and the two frames after it add nothing.
    PlayClip(EventClip(0.5f, WrapMode::Once, {At(0, "Mark"), At(0.5f, "Say")}));
    Frames(4);
    EXPECT_EQ(gCalls, (std::vector<std::string>{Call("Mark", 1), Call("Say:", 2)}));
}

TEST_F(AnimationEvents, AClampedClipFiresItsEndEventOnceAndNeverAgain) {
    // 0.5 is reached exactly by the second frame; the clip then stays on its end.
    PlayClip(EventClip(0.5f, WrapMode::ClampForever, {At(0.5f, "Mark")}));
    Frames(6);
    EXPECT_EQ(gCalls, (std::vector<std::string>{Call("Mark", 2)}));
}

struct JumpCase {
    const char* name;
    WrapMode wrap;
    float length;
    std::vector<float> times;
    float speed;
    std::vector<std::string> marks;  // the events of the single frame, as "Count:<int>"
};

class FrameJumps : public AnimationEvents, public ::testing::WithParamInterface<JumpCase> {};

// One long frame passes several events, or several loops, and fires each of them in order.
TEST_P(FrameJumps, FireEveryEventPassedInOrder) {
    const JumpCase c = GetParam();
    std::vector<AnimationEvent> events;
    for (size_t i = 0; i < c.times.size(); ++i) {
        AnimationEvent e = At(c.times[i], "Count");
        // The index tells the equally named events apart in the log, so their order can be
        // checked.
        e.intParameter = static_cast<int>(i);
        events.push_back(e);
    }
    PlayClip(EventClip(c.length, c.wrap, events), c.speed);
    Frames(1, 0.3);
    std::vector<std::string> expected;
    for (const auto& m : c.marks) expected.push_back(Call(m, 1));
    EXPECT_EQ(gCalls, expected);
}

// SeveralLoops runs 0.3 s over a clip of 0.125 s: its events fall at 0, 0.0625, 0.125, 0.1875 and
// 0.25, and the next, at 0.3125, is out of reach. Backwards goes from the end, 1, down to 0.7 and
// so passes 0.9 but not 0.2. The names become test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameJumps,
    ::testing::Values(JumpCase{"OnceToItsEnd",
                               WrapMode::Once,
                               0.25f,
                               {0.05f, 0.1f, 0.25f},
                               1,
                               {"Count:0", "Count:1", "Count:2"}},
                      JumpCase{"SeveralLoops",
                               WrapMode::Loop,
                               0.125f,
                               {0, 0.0625f},
                               1,
                               {"Count:0", "Count:1", "Count:0", "Count:1", "Count:0"}},
                      // forward past 0.0625, the turn at 0.125, back past 0.0625 at 0.1875
                      JumpCase{"PingPongThereAndBack",
                               WrapMode::PingPong,
                               0.125f,
                               {0.0625f, 0.125f},
                               1,
                               {"Count:0", "Count:1", "Count:0"}},
                      JumpCase{"Backwards", WrapMode::Loop, 1, {0.2f, 0.9f}, -1, {"Count:1"}},
                      // playing backwards starts at the clip's end, not at its start
                      JumpCase{"BackwardsFromTheEnd", WrapMode::Loop, 1, {0, 1}, -1, {"Count:1"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(AnimationEvents, APingPongPassesInnerEventsBothWaysAndItsTurnsOnce) {
    PlayClip(EventClip(1, WrapMode::PingPong, {At(0, "Mark"), At(0.25f, "Say"), At(1, "Count")}));
    // On the way back, 0.25 is passed 1.75 s after the start, in frame 8. The turns at 1 s and 2 s
    // fall in frames 5 and 9.
    Frames(16);  // two full periods
    const std::vector<std::string> expected = {
        Call("Mark", 1), Call("Say:", 2),  Call("Count:0", 5),  Call("Say:", 8),
        Call("Mark", 9), Call("Say:", 10), Call("Count:0", 13), Call("Say:", 16)};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(AnimationEvents, ReachEveryComponentThatHasTheOperationWithItsParameter) {
    // Receivers are called in the order they were added, and an event reaches them all before the
    // next event begins. PlainListener has neither Say nor Count and is passed over for those.
    rig->AddComponent<Listener>()->label = "Second";
    rig->AddComponent<PlainListener>();
    AnimationEvent e = At(0, "Volume");
    e.floatParameter = 0.5f;
    AnimationEvent say = At(0, "Say");
    say.stringParameter = "left";
    AnimationEvent count = At(0, "Count");
    count.intParameter = 7;
    PlayClip(EventClip(1, WrapMode::Once, {e, say, count}));
    Frames(1);
    const std::vector<std::string> expected = {Call("Volume:0.5", 1),
                                               "Second.Volume:0.5@" + std::to_string(frame0 + 1),
                                               "Plain.Volume",
                                               Call("Say:left", 1),
                                               "Second.Say:left@" + std::to_string(frame0 + 1),
                                               Call("Count:7", 1),
                                               "Second.Count:7@" + std::to_string(frame0 + 1)};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(AnimationEvents, AnEventNobodyTakesIsLoggedWithItsClipAndObject) {
    PlayClip(EventClip(1, WrapMode::Once, {At(0, "Reload")}));
    Frames(1);
    EXPECT_TRUE(world.log().Contains(
        "Animation event \"Reload\" of clip \"Events\" has no receiver on \"Rig\""));
}

TEST_F(AnimationEvents, AnEventThatHidesTheObjectEndsTheFramesEvents) {
    listener->hideOnMark = true;
    // Both events lie within the first frame of 0.25 s, so Say is missing from the log because the
    // object was hidden, not because its time had not come.
    PlayClip(EventClip(1, WrapMode::Once, {At(0, "Mark"), At(0.1f, "Say")}));
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{Call("Mark", 1)}));
}

TEST_F(AnimationEvents, ReceiversSeeThePoseOfTheFrame) {
    // TimeClip makes x equal to the clip time shown. The event at 0.5 fires in the frame from 0.5
    // to 0.75 and its receiver reads 0.75, the pose at the frame's end.
    auto clip = animtest::TimeClip("Events", 1, WrapMode::Once);
    clip->AddEvent(At(0.5f, "Mark"));
    anim->AddClip(clip);
    anim->Play("Events");
    Frames(3);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_FLOAT_EQ(listener->seenX, 0.75f);
}

TEST_F(AnimationEvents, InlineClipEventsCallOperationsByName) {
    // The loaded scene has its own object, so frame0 is of no use here and frames are counted back
    // from the last: 0.25 is passed in the second frame, f - 1, and 0.5 in the third, f.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"name": "Rifle", "components": [
        {"type": "Listener"},
        {"type": "Animation", "clip": "Fire", "clips": [{"name": "Fire", "length": 1,
          "events": [{"time": 0.25, "operation": "Count", "int": 2},
                     {"time": 0.5, "operation": "Mark"}]}]}]}]})"));
    Frames(3);
    const int64_t f = Time::frameCount();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"L.Count:2@" + std::to_string(f - 1),
                                                "L.Mark@" + std::to_string(f)}));
}

}  // namespace
