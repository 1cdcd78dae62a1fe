#include <gtest/gtest.h>

#include "apps/longshot/ScriptRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/TestWorld.h"

using longshot::ScriptRunner;
using testing_support::TestWorld;

namespace {

// Steps the test world; records what the script asked of the game.
class FakeHost : public longshot::ScriptHost {
public:
    explicit FakeHost(TestWorld& w) : world(w) {}
    void Frame() override {
        ++frames;
        world.Step(frameTime());
        if (onFrame) onFrame(frames);
    }
    double frameTime() const override { return 0.1; }
    std::string Tap(const std::string& path) override {
        calls.push_back("tap " + path);
        return {};
    }
    std::string Key(const std::string& key, bool down) override {
        calls.push_back((down ? "down " : "up ") + key);
        return {};
    }
    std::string Axis(const std::string& name, float value) override {
        calls.push_back("axis " + name + " " + std::to_string(static_cast<int>(value)));
        return {};
    }
    std::string LookAt(const std::string& path) override { return "no rig for " + path; }
    std::string Screenshot(const std::string&) override { return {}; }
    std::optional<std::string> TextAt(const std::string& path, std::string& problem) override {
        if (path == "HUD/Target") return std::string("0 / 5");
        problem = "no text";
        return std::nullopt;
    }
    bool quitRequested() const override { return false; }

    TestWorld& world;
    int frames = 0;
    std::vector<std::string> calls;
    std::function<void(int)> onFrame;
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::Close(); }
    int Play(const std::string& script, std::string* parseError = nullptr) {
        ScriptRunner runner(host, world.log());
        std::string error;
        if (!runner.Parse(script, error)) {
            if (parseError) *parseError = error;
            return -1;
        }
        return runner.Run();
    }
    TestWorld world;
    FakeHost host{world};
};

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
        {"{\"expect\": {\"text\": \"A\"}}\n", "\"text\" and \"pref\" need \"equals\""},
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
    EXPECT_EQ(host.frames, 18);
}

TEST_F(ScriptRunnerTest, PressAndHoldSpanTheirFrames) {
    EXPECT_EQ(Play("{\"press\": \"Escape\"}\n{\"hold\": \"LeftShift\", \"seconds\": 0.5}\n"
                   "{\"axis\": \"Horizontal\", \"value\": 1, \"seconds\": 0.2}\n"),
              0);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"down Escape", "up Escape", "down LeftShift",
                                        "up LeftShift", "axis Horizontal 1", "axis Horizontal 0"}));
    EXPECT_EQ(host.frames, 2 + 5 + 1 + 2);
}

TEST_F(ScriptRunnerTest, ExpectationsWaitWithinTheirTimeThenFail) {
    world.Create("Later")->SetActive(false);
    host.onFrame = [&](int frame) {
        if (frame == 5) engine::SceneManager::GetActiveScene().FindPath("Later")->SetActive(true);
    };
    EXPECT_EQ(Play("{\"expect\": {\"inactive\": \"Later\"}}\n{\"expect\": {\"active\": \"Later\"}, "
                   "\"within\": 1}\n"),
              0);
    EXPECT_EQ(host.frames, 5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("{\"frames\": 1}\n{\"expect\": {\"scene\": \"Elsewhere\"}, \"within\": 0.3}\n"),
              1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("script line 2:"), std::string::npos) << err;
    EXPECT_NE(err.find("found scene \"Untitled\""), std::string::npos) << err;
}

TEST_F(ScriptRunnerTest, TextPrefAndLogExpectations) {
    engine::PlayerPrefs::SetInt("Level", 2);
    engine::Log::Info("HandleInterstitialLoaded event received");
    EXPECT_EQ(Play("{\"expect\": {\"text\": \"HUD/Target\", \"equals\": \"0 / 5\"}}\n"
                   "{\"expect\": {\"pref\": \"Level\", \"equals\": 2}}\n"
                   "{\"expect\": {\"log\": \"HandleInterstitialLoaded event received\"}, "
                   "\"within\": 3}\n"),
              0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("{\"expect\": {\"pref\": \"Level\", \"equals\": 3}}\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("found 2"), std::string::npos);
}
