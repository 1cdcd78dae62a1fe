/*
 * Plays the monkey against a fake game that steps a test world and notes each input in a list. The
 * test sets whether the fake takes taps, when it changes scene and when it quits, and then checks
 * the report that Play returns. Time is counted in frames of 0.1 s rather than read from a clock,
 * so minutes of play pass quickly and come out the same each time.
 */
#include "apps/longshot/Monkey.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using longshot::Monkey;
using longshot::MonkeyReport;
using testing_support::TestWorld;

namespace {

// A game whose screen takes taps or not, that may change scene now and then or quit; it records
// what the monkey did.
class FakeGame : public longshot::MonkeyHost {
public:
    explicit FakeGame(TestWorld& w) : world(w) { world.LoadSceneJson(R"({"objects": []})", "A"); }
    // The world is stepped before the clock moves on. Raising nextScene by a fixed interval keeps
    // the changes at multiples of sceneEvery, so an interval of 30 loads a scene at about 30, 60
    // and 90 s.
    void Frame() override {
        world.Step(frameTime());
        seconds += frameTime();
        if (sceneEvery > 0 && seconds >= nextScene) {
            nextScene += sceneEvery;
            world.LoadSceneJson(R"({"objects": []})", "B");
        }
    }
    double frameTime() const override { return 0.1; }
    std::string Tap(engine::GameObject&) override { return Taken("tap"); }
    std::string TapAt(const engine::Vector2& f) override {
        return Taken("tap_at " + std::to_string(f.x) + " " + std::to_string(f.y));
    }
    std::string Key(const std::string& key, bool down) override {
        calls.push_back((down ? "down " : "up ") + key);
        return {};
    }
    std::string Axis(const std::string& name, float value) override {
        calls.push_back("axis " + name + " " + std::to_string(value));
        return {};
    }
    std::string Screenshot(const std::string&) override { return {}; }
    std::optional<std::string> TextOf(engine::GameObject&, std::string&) override { return {}; }
    bool quitRequested() const override { return quitAt > 0 && seconds >= quitAt; }
    // Says whether the touch was taken, which here only the start of one can be. The phase is
    // recorded as its enum number.
    bool Touch(int, engine::TouchPhase phase, const engine::Vector2&) override {
        calls.push_back("touch " + std::to_string(static_cast<int>(phase)));
        return takesTaps && phase == engine::TouchPhase::Began;
    }

    // An empty string means that the tap was taken; other text is the reason it was not.
    std::string Taken(const std::string& call) {
        calls.push_back(call);
        return takesTaps ? "" : "nothing there takes a tap";
    }

    TestWorld& world;
    bool takesTaps = true;
    double sceneEvery = 0;
    // Must be set together with sceneEvery, since a value of 0 would load scene B in the very
    // first frame.
    double nextScene = 0;
    double quitAt = 0;
    double seconds = 0;
    std::vector<std::string> calls;
};

// The third case gets a new scene every 30 s, so the full minute without one never comes about and
// all 150 s are played, although no tap is taken.
TEST(MonkeyTest, ASoftlockIsAMinuteWithNoSceneChangeAndNoTapTaken) {
    const struct {
        const char* what;
        bool takesTaps;
        double sceneEvery;
        bool softlock;
    } cases[] = {
        {"a screen that takes taps", true, 0, false},
        {"a dead screen", false, 0, true},
        {"a dead screen between scene changes", false, 30, false},
    };
    for (const auto& c : cases) {
        TestWorld world;
        FakeGame game(world);
        game.takesTaps = c.takesTaps;
        game.sceneEvery = c.sceneEvery;
        game.nextScene = c.sceneEvery;
        const MonkeyReport report = Monkey(game, world.log(), 5).Play(150);
        // The tolerance of 0.11 leaves room for one frame of 0.1 s and its rounding.
        EXPECT_EQ(report.softlock, c.softlock) << c.what << ": " << report.Summary();
        // A softlock ends the play at once, where it was found.
        EXPECT_NEAR(report.seconds, c.softlock ? 60 : 150, 0.11) << c.what;
        if (c.softlock) {
            EXPECT_EQ(report.softlockScene, "A") << c.what;
        }
    }
}

TEST(MonkeyTest, AGameThatQuitsEndsThePlayThere) {
    TestWorld world;
    FakeGame game(world);
    game.quitAt = 12;
    const MonkeyReport report = Monkey(game, world.log(), 1).Play(60);
    EXPECT_TRUE(report.quit);
    EXPECT_NEAR(report.seconds, 12, 0.11);
    EXPECT_NE(report.Summary().find("the game quit"), std::string::npos) << report.Summary();
}

TEST(MonkeyTest, TheSeedDecidesThePlay) {
    // World and game are built anew for each play, so the seed is the only thing that differs
    // between two calls.
    auto play = [](uint32_t seed) {
        TestWorld world;
        FakeGame game(world);
        Monkey(game, world.log(), seed).Play(30);
        return game.calls;
    };
    const auto first = play(7);
    // Without this, two empty lists would count as the same play.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(play(7), first);
    EXPECT_NE(play(8), first);
}

TEST(MonkeyTest, ErrorLinesOfTheRunAreCounted) {
    TestWorld world;
    FakeGame game(world);
    // Logged before the monkey exists and still counted, so the number covers what the world's log
    // already holds. The warning does not count.
    engine::Log::Error("one");
    engine::Log::Warning("not an error");
    engine::Log::Error("two");
    EXPECT_EQ(Monkey(game, world.log(), 1).Play(1).errorLines, 2);
}

}  // namespace
