/*
 * Plays short scripts of one JSON step a line through ScriptRunner, against a test world and a
 * fake host, and checks the exit code, the frames spent, the calls made on the host and the text
 * on stderr. Play parses the whole script before it runs any of it, so a refused script (-1) is
 * told apart from one that fails while running (1). Time passes only through FakeHost::Frame, at
 * 0.1 s a frame, and its onFrame hook lets a test change the scene between frames. World, host,
 * frame count and recorded calls last for a whole test, so several plays in one test add up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "apps/longshot/ScriptRunner.h"
#include "apps/longshot/ScriptTargets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/ViewAim.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/TestWorld.h"

using longshot::ScriptRunner;
using longshot::ScriptTargets;
using testing_support::TestWorld;

namespace {

// Steps the test world; records what the script asked of the game.
class FakeHost : public longshot::ScriptHost {
public:
    explicit FakeHost(TestWorld& w) : world(w) {}
    // Steps the world first and calls the hook afterwards, so what the hook changes on frame n is
    // what the runner finds when it looks again after frame n.
    void Frame() override {
        ++frames;
        world.Step(frameTime());
        if (onFrame) onFrame(frames);
    }
    // A round step keeps the frame counts in the tests easy to work out: 0.5 s is 5 frames.
    double frameTime() const override { return 0.1; }
    // Records the full path, which shows which object a bare name was resolved to. The empty
    // string returned here and by the other calls means that nothing went wrong; any text would be
    // the problem to report.
    std::string Tap(engine::GameObject& target) override {
        calls.push_back("tap " + ScriptTargets::PathOf(target));
        return {};
    }
    // Cuts the six decimals of to_string down to two: 0.25 becomes "0.250000" and then "0.25".
    std::string TapAt(const engine::Vector2& fraction) override {
        calls.push_back("tap_at " + std::to_string(fraction.x).substr(0, 4) + " " +
                        std::to_string(fraction.y).substr(0, 4));
        return {};
    }
    std::string Key(const std::string& key, bool down) override {
        calls.push_back((down ? "down " : "up ") + key);
        return {};
    }
    // The cast drops the fraction, so only whole axis values can be told apart in the record; 0.5
    // would read as 0.
    std::string Axis(const std::string& name, float value) override {
        calls.push_back("axis " + name + " " + std::to_string(static_cast<int>(value)));
        return {};
    }
    std::string Screenshot(const std::string&) override { return {}; }
    // Only an object named "Target" has text, and it is the same text in each test. For others the
    // reason goes into problem and the result is empty.
    std::optional<std::string> TextOf(engine::GameObject& target, std::string& problem) override {
        if (target.name() == "Target") return std::string("0 / 5");
        problem = "no text";
        return std::nullopt;
    }
    bool quitRequested() const override { return false; }

    TestWorld& world;
    int frames = 0;
    std::vector<std::string> calls;
    // Optional hook, called with the number of the frame just stepped, counted from 1. A hook that
    // captures locals of a test must not be called after they are gone.
    std::function<void(int)> onFrame;
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    // Preferences are reached through static calls and do not belong to the fixture's world, so
    // they need a step of their own before each test.
    void SetUp() override { engine::PlayerPrefs::Close(); }
    // Returns -1 if the script does not parse, otherwise the result of the run: 0 when it passed,
    // 1 when a step failed. parseError is written only on a refusal. Each call makes a new runner,
    // so whatever a runner remembers from step to step is lost between two plays, while the world,
    // its log and the host carry on.
    int Play(const std::string& script, std::string* parseError = nullptr) {
        ScriptRunner runner(host, world.log());
        std::string error;
        if (!runner.Parse(script, error)) {
            if (parseError) *parseError = error;
            return -1;
        }
        return runner.Run();
    }
    // The failure line of a script that is expected to fail at run time.
    std::string Failure(const std::string& script) {
        // Only one stderr capture can be open at a time, so this helper must not be called between
        // a test's own CaptureStderr and GetCapturedStderr.
        testing::internal::CaptureStderr();
        const int code = Play(script);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << script;
        return err;
    }
    // The object is made at the root and then moved under its parent, so its path becomes
    // "Parent/Name".
    engine::GameObject* CreateUnder(engine::GameObject* parent, std::string name) {
        engine::GameObject* child = world.Create(std::move(name));
        child->transform().SetParent(&parent->transform());
        return child;
    }
    // Declared before the host, which takes a reference to it: members are built in this order and
    // destroyed in reverse.
    TestWorld world;
    FakeHost host{world};
};

// Stands in for the player rig.
class FakeAim : public engine::ViewAim {
public:
    // A rig exists for exactly as long as an object of this class does. Tests make one as a local,
    // so the next test starts without a rig again.
    FakeAim() { Register(*this); }
    ~FakeAim() override { Unregister(*this); }
    engine::Vector3 eyePosition() const override { return eye; }
    void SetYawPitch(float yawDegrees, float pitchDegrees) override {
        yaw = yawDegrees;
        pitch = pitchDegrees;
    }
    // Empty until a test sets landed, which stands for a rig that has not yet seen a shot come
    // down.
    std::optional<Landing> lastShotLanded() const override { return landed; }
    engine::Vector3 eye{0.0f, 1.0f, 0.0f};
    // NAN fails a nearness check whatever the expected angle is, so a look that did not turn the
    // rig cannot pass as one that aimed at 0.
    float yaw = NAN, pitch = NAN;
    std::optional<Landing> landed;
};

// Unit vector for a yaw and pitch in degrees: yaw 0 is +z, yaw 90 is +x, and a positive pitch
// points up. Along(0, 0) is (0, 0, 1) and Along(90, 0) is (1, 0, 0).
engine::Vector3 Along(float yawDegrees, float pitchDegrees) {
    const float yaw = glm::radians(yawDegrees), pitch = glm::radians(pitchDegrees);
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

}  // namespace

TEST_F(ScriptRunnerTest, MalformedStepsAreRefusedWithTheirLineNumber) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"{\"wait\": 1}\n{oops\n", "line 2: {oops: not valid JSON"},
        {"\n\n{\"fly\": 1}\n", "line 3: {\"fly\": 1}: unknown step"},
        {"{\"wait\": -1}\n", "\"wait\" needs seconds"},
        {"{\"hold\": \"LeftShift\"}\n", "\"hold\" needs a key and \"seconds\""},
        {"{\"expect\": {\"text\": \"A\"}}\n", "\"text\" needs \"equals\" or \"starts_with\""},
        {"{\"tap\": \"A\", \"press\": \"B\"}\n", "a step has one action"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Play(c.script, &error), -1) << c.script;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(ScriptRunnerTest, WaitsAdvanceRealTimeInFramesOfTheFrameTime) {
    EXPECT_EQ(Play("{\"wait\": 1.5}\n{\"frames\": 3}\n"), 0);
    // 1.5 s at 0.1 s a frame is 15 frames, and the counted step adds 3.
    EXPECT_EQ(host.frames, 18);
}

TEST_F(ScriptRunnerTest, PressAndHoldSpanTheirFrames) {
    EXPECT_EQ(Play("{\"press\": \"Escape\"}\n{\"hold\": \"LeftShift\", \"seconds\": 0.5}\n"
                   "{\"axis\": \"Horizontal\", \"value\": 1, \"seconds\": 0.2}\n"),
              0);
    // Each input is let go again by the step that started it: a key goes up, and an axis returns
    // to 0.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"down Escape", "up Escape", "down LeftShift",
                                        "up LeftShift", "axis Horizontal 1", "axis Horizontal 0"}));
    // Ten frames: two for the press, five for holding 0.5 s, two for the axis over 0.2 s, and one
    // more for letting go.
    EXPECT_EQ(host.frames, 2 + 5 + 1 + 2);
}

TEST_F(ScriptRunnerTest, ExpectationsWaitWithinTheirTimeThenFail) {
    // The object starts inactive, so the first expectation holds at once and only the second has
    // to wait.
    world.Create("Later")->SetActive(false);
    host.onFrame = [&](int frame) {
        if (frame == 5) engine::SceneManager::GetActiveScene().FindPath("Later")->SetActive(true);
    };
    EXPECT_EQ(Play("{\"expect\": {\"inactive\": \"Later\"}}\n{\"expect\": {\"active\": \"Later\"}, "
                   "\"within\": 1}\n"),
              0);
    // The first expectation costs no frame, and the second ends on the frame that made it true,
    // well before its limit of 1 s, or ten frames.
    EXPECT_EQ(host.frames, 5);
    testing::internal::CaptureStderr();
    // A failure at run time also gives the line of its step, counted within this script, and says
    // what was there instead.
    EXPECT_EQ(Play("{\"frames\": 1}\n{\"expect\": {\"scene\": \"Elsewhere\"}, \"within\": 0.3}\n"),
              1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("script line 2:"), std::string::npos) << err;
    EXPECT_NE(err.find("found scene \"Untitled\""), std::string::npos) << err;
}

TEST_F(ScriptRunnerTest, TextPrefAndLogExpectations) {
    engine::PlayerPrefs::SetInt("Level", 2);
    // Logged before the script is played: an expectation on the log also looks at lines that were
    // there before its run.
    engine::Log::Info("HandleInterstitialLoaded event received");
    CreateUnder(world.Create("HUD"), "Target");
    EXPECT_EQ(Play("{\"expect\": {\"text\": \"HUD/Target\", \"equals\": \"0 / 5\"}}\n"
                   "{\"expect\": {\"pref\": \"Level\", \"equals\": 2}}\n"
                   "{\"expect\": {\"log\": \"HandleInterstitialLoaded event received\"}, "
                   "\"within\": 3}\n"),
              0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("{\"expect\": {\"pref\": \"Level\", \"equals\": 3}}\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("found 2"), std::string::npos);
    // "no_log" is the reverse case and looks at earlier lines too. It passes here, and fails below
    // once a line containing the text has been written, although that happens before the second
    // script starts.
    EXPECT_EQ(Play("{\"expect\": {\"no_log\": \"Ad request\"}}\n"), 0);
    engine::Log::Info("Ad request: banner");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("{\"expect\": {\"no_log\": \"Ad request\"}}\n"), 1);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("found the log line \"Ad request: banner\""),
        std::string::npos);
}

TEST_F(ScriptRunnerTest, TextBeginningsAndNegatedExpectations) {
    CreateUnder(world.Create("HUD"), "Target");
    // Target's text is "0 / 5". A negated expectation passes when the inner one fails, and on
    // failure it reports the inner one as holding. In the last case Target is active, so
    // "inactive" fails and its negation satisfies "until".
    const struct {
        const char* script;
        int code;
        const char* found;
    } cases[] = {
        {"{\"expect\": {\"text\": \"Target\", \"starts_with\": \"0 /\"}}", 0, ""},
        {"{\"expect\": {\"text\": \"Target\", \"starts_with\": \"1 /\"}}", 1,
         "found text \"0 / 5\""},
        {"{\"expect\": {\"not\": {\"text\": \"Target\", \"starts_with\": \"1\"}}}", 0, ""},
        {"{\"expect\": {\"not\": {\"active\": \"Target\"}}}", 1,
         "found {\"active\":\"Target\"} holding"},
        {"{\"repeat\": [{\"quit\": true}], \"times\": 1, \"until\": {\"not\": {\"inactive\": "
         "\"Target\"}}}",
         0, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Play(c.script), c.code) << c.script;
        // Passing cases have an empty text here, which find meets at position 0, so for them this
        // check holds whatever was printed.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.found), std::string::npos)
            << c.script;
    }
}

TEST_F(ScriptRunnerTest, SetPrefWritesTheSavedKeyAsItsValueIsTyped) {
    // Each pair writes a value in one play and reads it in another, so it has to go through the
    // preferences and not through the runner. The values cover the smallest 32-bit integer, a
    // fraction, and "15" as a string beside 15 as a number.
    const struct {
        const char* script;
        const char* expect;
    } cases[] = {
        {"{\"set_pref\": \"Level\", \"to\": 15}\n",
         "{\"expect\": {\"pref\": \"Level\", \"equals\": 15}}\n"},
        {"{\"set_pref\": \"Level\", \"to\": -2147483648}\n",
         "{\"expect\": {\"pref\": \"Level\", \"equals\": -2147483648}}\n"},
        {"{\"set_pref\": \"Zoom\", \"to\": 2.5}\n",
         "{\"expect\": {\"pref\": \"Zoom\", \"equals\": 2.5}}\n"},
        {"{\"set_pref\": \"Name\", \"to\": \"15\"}\n",
         "{\"expect\": {\"pref\": \"Name\", \"equals\": \"15\"}}\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Play(c.script), 0) << c.script;
        EXPECT_EQ(Play(c.expect), 0) << c.script;
    }
    // Set again, a key takes the new value and type.
    EXPECT_EQ(Play("{\"set_pref\": \"Name\", \"to\": 3}\n"), 0);
    // The key held the string "15" before. Now it reads as an integer, and asking for a string
    // gives the fallback, so the old value has not stayed behind under its other type.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Name"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Name", "none"), "none");
    // Neither writing a preference nor an expectation that holds at once uses up a frame.
    EXPECT_EQ(host.frames, 0);
}

TEST_F(ScriptRunnerTest, TimeExpectationsReadTheTimeScaleAndThePhysicsStep) {
    // Scale and step are compared separately. With scale 1 and step 0.002 the pair fails although
    // the scale is right, while a script that names only the scale ignores the step. A scale of 0,
    // a paused game, is a valid thing to expect.
    const struct {
        float scale, step;
        const char* script;
        int code;
    } cases[] = {
        {1, 0.02f, "{\"expect\": {\"time_scale\": 1, \"fixed_delta_time\": 0.02}}\n", 0},
        {1, 0.02f, "{\"expect\": {\"time_scale\": 1}}\n", 0},
        {0.1f, 0.002f, "{\"expect\": {\"time_scale\": 1, \"fixed_delta_time\": 0.02}}\n", 1},
        {1, 0.002f, "{\"expect\": {\"time_scale\": 1, \"fixed_delta_time\": 0.02}}\n", 1},
        {0, 0.02f, "{\"expect\": {\"time_scale\": 0}}\n", 0},
    };
    for (const auto& c : cases) {
        engine::Time::SetTimeScale(c.scale);
        engine::Time::SetFixedDeltaTime(c.step);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Play(c.script), c.code) << c.script << " at " << c.scale << ", " << c.step;
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.code != 0) {
            EXPECT_NE(err.find("found time scale"), std::string::npos) << err;
        }
    }
    // Scale and step are static and outlive this fixture, so later tests in the same process would
    // run at the last case's values.
    engine::Time::SetTimeScale(1);
    engine::Time::SetFixedDeltaTime(0.02f);
}

// Steps that used to pass, quit or abort the process instead of being refused.
TEST_F(ScriptRunnerTest, StepsThatCannotMeanWhatTheySayAreRefused) {
    // The script is a std::string because one case holds a NUL byte, which would end a C string
    // early. Its length is given by hand: 11 characters, the NUL at column 12, then 14 more make
    // 26. The frame limit of 5184000 equals the 86400 s limit at 60 frames a second. The nesting
    // case has five repeats, one over the limit of 4.
    const struct {
        std::string script;
        const char* error;
    } cases[] = {
        {"{\"quit\": false}", "script line 1: {\"quit\": false}: \"quit\" needs true"},
        {"{\"quit\": 1}", "\"quit\" needs true"},
        {"{\"wait\": 1e308}", "\"wait\" needs seconds from 0 to 86400"},
        {"{\"wait\": 86401}", "\"wait\" needs seconds from 0 to 86400"},
        {"{\"wait\": \"2\"}", "\"wait\" needs seconds"},
        {"{\"frames\": 99999999999}", "\"frames\" needs a count from 0 to 5184000"},
        {"{\"frames\": -1}", "\"frames\" needs a count"},
        {"{\"hold\": \"LeftShift\", \"seconds\": \"2\"}", "\"hold\" needs a key and \"seconds\""},
        {"{\"hold\": \"Shfit\", \"seconds\": 2}", "unknown key \"Shfit\""},
        {"{\"press\": \"Esc\"}", "unknown key \"Esc\""},
        {"{\"press\": 7}", "\"press\" needs a key name"},
        {"{\"axis\": \"Horizonal\", \"value\": 1, \"seconds\": 1}", "unknown axis \"Horizonal\""},
        {"{\"axis\": \"Vertical\", \"value\": 1e300, \"seconds\": 1}",
         "\"value\" needs a number from -1 to 1"},
        {"{\"axis\": \"Vertical\", \"value\": 1, \"seconds\": 1e308}", "\"axis\" needs a name"},
        {std::string("{\"wait\": 1}\0{\"quit\": true}", 26), "a NUL byte at column 12"},
        {"{\"expect\": {\"scene\": 3}}", "\"scene\" needs a scene name"},
        {"{\"expect\": {\"active\": [\"A\"]}}", "\"active\" needs an object path or name"},
        {"{\"expect\": {\"log\": {}}}", "\"log\" needs text"},
        {"{\"expect\": {\"pref\": \"Level\", \"equals\": true}}", "\"equals\" of \"pref\" needs"},
        {"{\"expect\": {\"pref\": \"Level\", \"equals\": [2]}}", "\"equals\" of \"pref\" needs"},
        {"{\"expect\": {\"pref\": \"Level\", \"equals\": 1e300}}", "\"equals\" of \"pref\" needs"},
        {"{\"expect\": {\"pref\": \"Level\", \"equals\": 99999999999}}",
         "\"equals\" of \"pref\" needs"},
        {"{\"expect\": {\"text\": \"A\", \"equals\": null}}", "\"equals\" of \"text\" needs"},
        {"{\"expect\": {\"time_scale\": \"1\"}}", "\"time_scale\" needs a number"},
        {"{\"expect\": {\"time_scale\": 1, \"fixed_delta_time\": 0}}",
         "\"fixed_delta_time\" needs seconds"},
        {"{\"expect\": {\"scene\": \"A\"}, \"within\": \"2\"}", "\"within\" needs seconds"},
        {"{\"expect\": {\"scene\": \"A\", \"log\": \"B\"}}",
         "an expectation has one kind, not \"scene\" and \"log\""},
        {"{\"expect\": {\"scene\": \"A\", \"equals\": \"B\"}}", "unknown key \"equals\""},
        {"{\"expect\": \"scene\"}", "an expectation must be a JSON object"},
        {"{\"tap\": \"A\", \"optinal\": true}", "unknown key \"optinal\""},
        {"{\"tap\": \"A\", \"optional\": 1}", "\"optional\" needs true or false"},
        {"{\"tap\": \"\"}", "\"tap\" needs an object path or name"},
        {"{\"tap\": \"A\\u001b[2J\"}", "\"tap\" needs an object path or name"},
        {"{\"tap_at\": [0.5]}", "\"tap_at\" needs [x, y]"},
        {"{\"tap_at\": [0.5, 1.5]}", "\"tap_at\" needs [x, y]"},
        {"{\"tap_at\": [\"0.5\", 0.5]}", "\"tap_at\" needs [x, y]"},
        {"{\"look_at\": 3}", "\"look_at\" needs an object path or name, or {\"nearest\": TAG}"},
        {"{\"look_at\": {\"nearest\": 3}}", "\"look_at\" needs"},
        {"{\"expect\": {\"text\": \"A\", \"starts_with\": 0}}",
         "\"starts_with\" of \"text\" needs a string"},
        {"{\"expect\": {\"text\": \"A\", \"equals\": \"0\", \"starts_with\": \"0\"}}",
         "\"text\" needs \"equals\" or \"starts_with\""},
        {"{\"expect\": {\"not\": {\"not\": {\"active\": \"A\"}}}}", "\"not\" of \"not\" says nothing"},
        {"{\"expect\": {\"not\": 3}}", "an expectation must be a JSON object"},
        {"{\"look_at\": {\"nearest\": \"Animal\", \"walk_on\": 1}}",
         "\"walk_on\" needs true or false"},
        {"{\"look_at\": {\"nearest\": \"Animal\", \"walkon\": true}}", "unknown key \"walkon\""},
        {"{\"look_at\": {\"nearest\": \"Animal\", \"part\": 3}}", "\"part\" needs an object name"},
        {"{\"screenshot\": true}", "\"screenshot\" needs a file name"},
        {"{\"repeat\": [], \"times\": 2}", "\"repeat\" needs a list of steps"},
        {"{\"repeat\": [{\"frames\": 1}], \"times\": 0}", "\"times\" needs a count from 1"},
        {"{\"repeat\": [{\"frames\": 1}]}", "\"times\" needs a count"},
        {"{\"repeat\": [{\"quit\": false}], \"times\": 2}",
         "in \"repeat\", step 1: \"quit\" needs true"},
        {"{\"repeat\": [{\"frames\": 1}, " + std::string(100000, '[') + std::string(100000, ']') +
             "], \"times\": 2}",
         "in \"repeat\", step 2: a step must be a JSON object"},
        {"{\"repeat\": [{\"frames\": 1}], \"times\": 2, \"until\": {\"scene\": 1}}",
         "\"scene\" needs a scene name"},
        {"{\"repeat\": [{\"repeat\": [{\"repeat\": [{\"repeat\": [{\"repeat\": [{\"frames\": 1}], "
         "\"times\": 1}], \"times\": 1}], \"times\": 1}], \"times\": 1}], \"times\": 1}",
         "repeats nest at most 4 deep"},
        {"[1, 2]", "a step must be a JSON object"},
        {"{\"set_pref\": \"Level\"}", "\"set_pref\" needs \"to\""},
        {"{\"set_pref\": \"\", \"to\": 1}", "\"set_pref\" needs a key name"},
        {"{\"set_pref\": \"Level\", \"to\": true}", "\"set_pref\" needs \"to\""},
        {"{\"set_pref\": \"Level\", \"to\": 99999999999}", "\"set_pref\" needs \"to\""},
        {"{\"set_pref\": \"Level\", \"to\": 1e300}", "\"set_pref\" needs \"to\""},
        {"{\"set_pref\": \"Level\", \"to\": 1, \"equals\": 1}", "unknown key \"equals\""},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a script that is wrongly accepted leaves it empty and cannot
        // pass on the message of the case before.
        std::string error;
        EXPECT_EQ(Play(c.script, &error), -1) << c.script;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << "\n" << error;
        // A fault inside a nested step still starts with the number of the script line that holds
        // it.
        EXPECT_TRUE(error.starts_with("script line 1: ")) << error;
    }
    // Checked once for all cases: a refusal comes before any step runs, so the world has not
    // moved.
    EXPECT_EQ(host.frames, 0);
}

// What a refused line echoes is escaped and short, whatever the line holds.
TEST_F(ScriptRunnerTest, RefusedLinesAreEchoedEscapedAndShort) {
    // Raw terminal escapes, an 8 MiB line, bytes that are not UTF-8, and a valid two-byte
    // character followed by 1000 escapes. In the last one an escaped byte takes four characters,
    // as in \x1b, so the length has to be bounded after escaping: cutting the raw text alone could
    // still let it grow fourfold.
    const std::string lines[] = {
        "{\"tap\": \"\x1b]0;owned\x07\x1b[2J\"}",
        "{\"wait\": \"" + std::string(8 << 20, 'x') + "\"}",
        "{\"tap\": \"\xff\xfe\"}",
        "{\"fly\": \"\xc3\xa9" + std::string(1000, '\x1b') + "\"}",
    };
    for (const std::string& line : lines) {
        std::string error;
        EXPECT_EQ(Play(line, &error), -1);
        EXPECT_LT(error.size(), 400u) << error.substr(0, 100);
        // Only printable ASCII may be left. Where char is signed, bytes from 0x80 up are negative
        // and fail the first comparison; where it is unsigned, they fail the second.
        for (const char c : error)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(static_cast<unsigned char>(c));
    }
}

TEST_F(ScriptRunnerTest, FailuresQuoteWhatTheyFoundEscapedAndShort) {
    // What a failure quotes can come from the log as well as from the script, so a log line gets
    // the same treatment: a control byte at the front and far more text than a message should
    // hold.
    engine::Log::Info("\x1b[31m" + std::string(10000, 'y'));
    const std::string err = Failure("{\"expect\": {\"log\": \"nowhere\"}}\n");
    EXPECT_NE(err.find("not in the log; last line \"\\x1b[31myyy"), std::string::npos) << err;
    EXPECT_LT(err.size(), 400u);
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
}

TEST_F(ScriptRunnerTest, BareNamesFindTheOneActiveObjectOfThatName) {
    // Two objects are named BtnPlay, but one is inactive, so the bare name is clear. Both Twins
    // are active, so theirs is not.
    engine::GameObject* canvas = world.Create("Canvas");
    CreateUnder(CreateUnder(canvas, "Menu"), "BtnPlay");
    CreateUnder(CreateUnder(canvas, "Old"), "BtnPlay")->SetActive(false);
    CreateUnder(world.Create("Left"), "Twin");
    CreateUnder(world.Create("Right"), "Twin");
    world.Create("Hidden")->SetActive(false);

    EXPECT_EQ(Play("{\"tap\": \"BtnPlay\"}\n{\"tap\": \"Canvas/Menu/BtnPlay\"}\n"
                   "{\"expect\": {\"active\": \"BtnPlay\"}}\n"
                   "{\"expect\": {\"inactive\": \"Hidden\"}}\n"),
              0);
    // The bare name and the full path lead to the same object.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"tap Canvas/Menu/BtnPlay", "tap Canvas/Menu/BtnPlay"}));

    // An ambiguous name is a failure that lists the paths to choose from, not a pick of the first
    // match. Expecting "inactive" needs an object that exists: a name found nowhere fails too, so
    // a misspelt name cannot pass as a hidden object.
    const struct {
        const char* script;
        const char* found;
    } failures[] = {
        {"{\"tap\": \"Twin\"}",
         "found 2 active objects named \"Twin\": \"Left/Twin\" and \"Right/Twin\""},
        {"{\"expect\": {\"active\": \"Twin\"}}", "\"Left/Twin\" and \"Right/Twin\""},
        {"{\"tap\": \"Hidden\"}", "found no active object named \"Hidden\""},
        {"{\"tap\": \"Nowhere\"}", "found no active object named \"Nowhere\""},
        {"{\"expect\": {\"active\": \"Hidden\"}}", "found it inactive"},
        {"{\"expect\": {\"inactive\": \"BtnPlay\"}}", "found it active at \"Canvas/Menu/BtnPlay\""},
        {"{\"expect\": {\"inactive\": \"Nowhere\"}}", "found no object named \"Nowhere\""},
        {"{\"expect\": {\"text\": \"Twin\", \"equals\": \"x\"}}", "found 2 active objects"},
    };
    for (const auto& f : failures)
        EXPECT_NE(Failure(f.script).find(f.found), std::string::npos) << f.script;
}

TEST_F(ScriptRunnerTest, AnOptionalTapPassesWhenItsObjectIsNotUp) {
    world.Create("Ad")->SetActive(false);
    CreateUnder(world.Create("Popup"), "BtnClose");
    // Three ways of not being up: inactive, a path whose parent is missing, and a name found
    // nowhere. The fourth object is there, so its tap must still happen.
    EXPECT_EQ(Play("{\"tap\": \"Ad\", \"optional\": true}\n"
                   "{\"tap\": \"Gone/BtnClose\", \"optional\": true}\n"
                   "{\"tap\": \"Missing\", \"optional\": true}\n"
                   "{\"tap\": \"BtnClose\", \"optional\": true}\n"),
              0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"tap Popup/BtnClose"}));
    // Only the tap that was made takes a frame; the skipped ones cost nothing.
    EXPECT_EQ(host.frames, 1);
    // Two of them is still a broken scene, optional or not.
    CreateUnder(world.Create("Other"), "BtnClose");
    EXPECT_NE(Failure("{\"tap\": \"BtnClose\", \"optional\": true}").find("found 2 active"),
              std::string::npos);
}

TEST_F(ScriptRunnerTest, TapAtTapsAFractionOfTheScreen) {
    // Both ends of the range, 0 and 1, are valid fractions.
    EXPECT_EQ(Play("{\"tap_at\": [0.5, 0.25]}\n{\"tap_at\": [0, 1]}\n"), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"tap_at 0.50 0.25", "tap_at 0.00 1.00"}));
    EXPECT_EQ(host.frames, 2);
}

TEST_F(ScriptRunnerTest, RepeatRunsItsStepsUntilTheExpectationHolds) {
    world.Create("Door")->SetActive(false);
    // The press takes two frames and the wait one, so frame 7 is the first frame of round three.
    host.onFrame = [&](int frame) {
        if (frame == 7) engine::SceneManager::GetActiveScene().FindPath("Door")->SetActive(true);
    };
    EXPECT_EQ(Play("{\"repeat\": [{\"press\": \"Space\"}, {\"frames\": 1}], \"times\": 10, "
                   "\"until\": {\"active\": \"Door\"}}\n"),
              0);
    // The opening on frame 7 does not cut the round short: its remaining steps run before "until"
    // ends the loop.
    EXPECT_EQ(host.frames, 9);  // three rounds of three frames; the door opened in the third
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "down Space"), 3);

    // The count runs on across plays, so it is set back before the next one is measured.
    host.frames = 0;
    // Without "until" the rounds simply run out, and that is a pass.
    EXPECT_EQ(Play("{\"repeat\": [{\"frames\": 2}], \"times\": 3}\n"), 0);
    EXPECT_EQ(host.frames, 6);

    // With "until", running out of rounds is a failure even though each step in them passed.
    const std::string never = Failure(
        "{\"repeat\": [{\"frames\": 1}], \"times\": 3, \"until\": {\"scene\": \"Elsewhere\"}}\n");
    EXPECT_NE(never.find("\"until\" did not hold after 3 rounds: found scene \"Untitled\""),
              std::string::npos)
        << never;
    // A failing step ends the repeat in its first round. The message gives the round and the step,
    // written as compact JSON without the script's spaces.
    const std::string inner =
        Failure("{\"repeat\": [{\"frames\": 1}, {\"tap\": \"Nowhere\"}], \"times\": 3}\n");
    EXPECT_NE(inner.find("round 1, {\"tap\":\"Nowhere\"}: found no active object named"),
              std::string::npos)
        << inner;
}

TEST_F(ScriptRunnerTest, LookAtNeedsThePlayerRig) {
    // No FakeAim is made here, so there is no rig to turn.
    world.Create("Boar_1");
    world.Create("Stag")->SetTag("Animal");
    // The target is looked up before the rig: a name that matches nothing is reported as such,
    // even though the rig is missing as well.
    const struct {
        const char* script;
        const char* found;
    } cases[] = {
        {"{\"look_at\": \"Boar_1\"}", "looking needs the player rig"},
        {"{\"look_at\": {\"nearest\": \"Animal\"}}", "looking needs the player rig"},
        {"{\"look_at\": \"Nowhere\"}", "found no active object named \"Nowhere\""},
    };
    for (const auto& c : cases)
        EXPECT_NE(Failure(c.script).find(c.found), std::string::npos) << c.script;
}

TEST_F(ScriptRunnerTest, LookAtTurnsARegisteredRigTowardItsTarget) {
    // The eye is at (0, 1, 0), so targets at height 1 need no pitch.
    FakeAim aim;
    world.Create("Boar_1")->transform().SetPosition({10.0f, 1.0f, 10.0f});
    auto* far = world.Create("FarStag");
    far->SetTag("Animal");
    far->transform().SetPosition({0.0f, 1.0f, 100.0f});
    // Seen from the eye this is 3 m to the left and 3 m up, about 4.2 m away: yaw -90 and pitch
    // 45.
    auto* near = world.Create("NearWolf");
    near->SetTag("Animal");
    near->transform().SetPosition({-3.0f, 4.0f, 0.0f});
    // A part of the far stag that happens to be nearer than the wolf: not an animal of its own.
    auto* ear = world.Create("Ear");
    ear->SetTag("Animal");
    // The ear is 3 m from the eye, nearer than the wolf. If it counted as a target of its own, the
    // look would turn to yaw 90.
    ear->transform().SetParent(&far->transform());
    ear->transform().SetPosition({3.0f, 1.0f, 0.0f});
    const struct {
        const char* script;
        float yaw, pitch;
    } cases[] = {
        {"{\"look_at\": \"Boar_1\"}", 45.0f, 0.0f},
        {"{\"look_at\": \"FarStag\"}", 0.0f, 0.0f},
        {"{\"look_at\": {\"nearest\": \"Animal\"}}", -90.0f, 45.0f},
    };
    for (const auto& c : cases) {
        // Taken before each play because the count adds up over the cases; a look is expected to
        // take exactly one frame.
        const int frames = host.frames;
        EXPECT_EQ(Play(c.script), 0) << c.script;
        EXPECT_NEAR(aim.yaw, c.yaw, 1e-3f) << c.script;
        EXPECT_NEAR(aim.pitch, c.pitch, 1e-3f) << c.script;
        EXPECT_EQ(host.frames, frames + 1);
    }
    EXPECT_NE(Failure("{\"look_at\": {\"nearest\": \"Bird\"}}").find("no active object tagged"),
              std::string::npos);
}

// An animal's legs hang below its body: the middle of all its hit zones can be under its belly.
TEST_F(ScriptRunnerTest, LookAtAimsAtTheBiggestHitZone) {
    FakeAim aim;
    // The boar's own origin is 1 m below the eye and would give a pitch of about -5.7 degrees, so
    // a pitch of 0 can only come from aiming at the body.
    auto* boar = world.Create("Boar");
    boar->SetTag("Animal");
    boar->transform().SetPosition({0.0f, 0.0f, 10.0f});
    auto* body = world.Create("Body");
    body->transform().SetParent(&boar->transform());
    body->transform().SetPosition({0.0f, 1.0f, 10.0f});
    // The body's box holds 0.432 cubic metres and the leg's 0.005, so the body is the biggest zone
    // by far.
    body->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.6f, 1.2f});
    auto* leg = world.Create("Leg");
    leg->transform().SetParent(&boar->transform());
    leg->transform().SetPosition({0.0f, -2.0f, 10.0f});
    leg->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.5f, 0.1f});
    // Naming the animal and finding it by its tag must end in the same aim point.
    for (const char* script :
         {"{\"look_at\": \"Boar\"}", "{\"look_at\": {\"nearest\": \"Animal\"}}"}) {
        EXPECT_EQ(Play(script), 0) << script;
        EXPECT_NEAR(aim.yaw, 0.0f, 1e-3f) << script;
        EXPECT_NEAR(aim.pitch, 0.0f, 1e-3f) << script;
    }
    // A named part takes the place of the biggest zone. The leg is 3 m below the eye and 10 m out,
    // a pitch of about -16.7 degrees.
    EXPECT_EQ(Play("{\"look_at\": {\"nearest\": \"Animal\", \"part\": \"Leg\"}}"), 0);
    EXPECT_NEAR(aim.pitch, glm::degrees(std::atan2(-3.0f, 10.0f)), 1e-3f);
    EXPECT_NE(Failure("{\"look_at\": {\"nearest\": \"Animal\", \"part\": \"Vitals\"}}")
                  .find("\"Boar\" has no part named \"Vitals\""),
              std::string::npos);
}

// A rifle that throws every shot off by a fixed angle (each look fires; the shot lands 100 m
// out): the hold settles on the throw turned round.
TEST_F(ScriptRunnerTest, WalkingOnHoldsOffTheRiflesThrow) {
    // The stag stands straight ahead, so without a throw the aim would be 0, 0. A rifle that
    // throws 1 degree right and 0.5 up has to be held 1 left and 0.5 down. A miss of 5 degrees is
    // not taken for the rifle's, and the aim stays on the target.
    const struct {
        float throwYaw, throwPitch;  // degrees
        float yaw, pitch;            // the aim it settles on
    } cases[] = {
        {1.0f, 0.5f, -1.0f, -0.5f},
        {-0.3f, -1.5f, 0.3f, 1.5f},
        {5.0f, 0.0f, 0.0f, 0.0f},  // too far off to be the rifle's: left alone
    };
    engine::GameObject* stag = world.Create("Stag");
    stag->SetTag("Animal");
    stag->transform().SetPosition({0.0f, 1.0f, 100.0f});
    std::string looks;
    // Ten looks in one script: a correction can only start from a shot that has already landed,
    // and it needs a few more to settle. They must share a play, since each play makes a new
    // runner.
    for (int i = 0; i < 10; ++i) looks += "{\"look_at\": {\"nearest\": \"Animal\", \"walk_on\": true}}\n";
    for (const auto& c : cases) {
        // A new rig for each case, so the last landing of the case before is not taken for a shot
        // of this rifle.
        FakeAim aim;
        host.onFrame = [&](int) {
            const engine::Vector3 landed = Along(aim.yaw + c.throwYaw, aim.pitch + c.throwPitch);
            // Holds where the shot started, the direction that was aimed and the point it hit. The
            // throw is the angle between that direction and the line to the point.
            aim.landed = engine::ViewAim::Landing{aim.eye, Along(aim.yaw, aim.pitch),
                                                  aim.eye + 100.0f * landed};
        };
        EXPECT_EQ(Play(looks), 0);
        EXPECT_NEAR(aim.yaw, c.yaw, 1e-2f) << c.throwYaw;
        EXPECT_NEAR(aim.pitch, c.pitch, 1e-2f) << c.throwPitch;
    }
    // The hook refers to a rig that went away with the loop, so it must not stay set.
    host.onFrame = nullptr;
}

TEST_F(ScriptRunnerTest, WalkingOnLeadsAMovingTarget) {
    FakeAim aim;
    engine::GameObject* stag = world.Create("Stag");
    stag->SetTag("Animal");
    stag->transform().SetPosition({0.0f, 1.0f, 750.0f});
    // 750 m is a second of flight, paced at one 0.01 s step a 0.1 s frame: the bullet gets there
    // 10 s after the shot, when the stag has walked on 10 m.
    const float speed = 1.0f;  // m/s across the view
    float xAtLook = 0.0f;
    // Notes where the stag stood during the look and only then moves it on by 0.1 m, so the
    // expected lead starts from the position the runner saw.
    host.onFrame = [&](int) {
        engine::Vector3 p = stag->transform().position();
        xAtLook = p.x;
        p.x += speed * static_cast<float>(host.frameTime());
        stag->transform().SetPosition(p);
    };
    // A single look sees one position and no speed. The second finds the stag 0.1 m further on
    // after 0.1 s, which gives 1 m/s.
    const std::string look = "{\"look_at\": {\"nearest\": \"Animal\", \"walk_on\": true}}\n";
    ASSERT_EQ(Play(look + look), 0);
    // The second look sees the stag at x = 0.1, so the aim goes to 10.1 m across at 750 m, about
    // 0.77 degrees; without a lead it would be under 0.01. The tolerance is about 0.13 m at that
    // distance.
    EXPECT_NEAR(aim.yaw, glm::degrees(std::atan2(xAtLook + 10.0f, 750.0f)), 0.01f);
    // The hook captures locals of this test by reference, while the host belongs to the fixture
    // and outlives them.
    host.onFrame = nullptr;
}
