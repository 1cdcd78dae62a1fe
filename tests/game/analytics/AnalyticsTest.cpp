/*
 * Checks which events the game's analytics calls put into the library's queue, and in what order.
 * The fixture opens the library in memory and reads the queue back as JSON, so whole events are
 * compared and an extra or missing field fails. A level call queues a progression event and then,
 * if the saved play mode is a known one, a design event that names the mode. With no library open
 * the calls leave log lines instead, which the last test covers.
 */
#include "game/analytics/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/PlayerPrefs.h"
#include "game/state/_SavedPrefs.h"
#include "sdk/analytics/AnalyticsLibrary.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {
using nlohmann::json;

// The queued events, each cut to the fields that say what it is.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() : analytics(sdk::AnalyticsLibrary::OpenInMemory(sdk::AnalyticsSettings{})) {
        // A play mode left over from another test would add design events, so the saved keys are
        // cleared both before and after.
        engine::PlayerPrefs::DeleteAll();
    }
    ~AnalyticsTest() override {
        // Closing here also lets tests that expect no library run later in the same process.
        sdk::AnalyticsLibrary::Close();
        engine::PlayerPrefs::DeleteAll();
    }

    std::vector<json> Events() {
        std::vector<json> out;
        // The limit is far above what a test here queues, so one batch holds the entire queue,
        // oldest first.
        for (const auto& e : analytics.queue().OldestBatch(1000)) {
            json event = json::parse(e.json);
            // The timestamp changes with each run; without it the events can be compared as whole
            // objects.
            event.erase("client_ts");
            out.push_back(event);
        }
        return out;
    }

    testing_support::TestWorld world;
    sdk::AnalyticsLibrary& analytics;
};

// The value is a double, but JSON numbers compare by value, so an event that stored the integer 3
// still equals 3.0.
json Design(const std::string& id, double value) {
    return {{"category", "design"}, {"event_id", id}, {"value", value}};
}
json Progression(const std::string& id, int score) {
    return {{"category", "progression"}, {"event_id", id}, {"score", score}};
}

// One logging function, the play mode saved before it is called, the level passed in and the full
// list of events it must queue.
struct LevelCase {
    const char* name;
    void (*call)(int);
    int mode;
    int level;
    std::vector<json> expected;
};

class LevelEventTest : public AnalyticsTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelEventTest, AProgressionEventThenTheSavedModesEvent) {
    const LevelCase& c = GetParam();
    // Has to come before the call, since the mode is looked up while the event is being logged.
    _SavedPrefs::SetMode(c.mode);
    c.call(c.level);
    EXPECT_EQ(Events(), c.expected);
}

// Mode 1 appears in the design id as LevelMode and mode 2 as TrainingMode. Modes 0 and 7 have no
// name, so for them the progression event stands alone. The level serves twice: as the score of
// the first event, and as both the last part of the id and the value of the second.
INSTANTIATE_TEST_SUITE_P(Levels, LevelEventTest,
                         ::testing::Values(LevelCase{"StartInLevelMode",
                                                     &Analytics::LogLevelStart,
                                                     1,
                                                     3,
                                                     {Progression("Start:GamePlay:Level", 3),
                                                      Design("LevelStart:LevelMode:3", 3)}},
                                           LevelCase{"CompleteWithNoMode",
                                                     &Analytics::LogLevelComplete,
                                                     0,
                                                     5,
                                                     {Progression("Complete:GamePlay:Level", 5)}},
                                           LevelCase{"FailInTrainingMode",
                                                     &Analytics::LogLevelFail,
                                                     2,
                                                     12,
                                                     {Progression("Fail:GamePlay:Level", 12),
                                                      Design("LevelFail:TrainingMode:12", 12)}},
                                           LevelCase{"CompleteInLevelMode",
                                                     &Analytics::LogLevelComplete,
                                                     1,
                                                     15,
                                                     {Progression("Complete:GamePlay:Level", 15),
                                                      Design("LevelComplete:LevelMode:15", 15)}},
                                           LevelCase{"StartWithAnUnknownMode",
                                                     &Analytics::LogLevelStart,
                                                     7,
                                                     1,
                                                     {Progression("Start:GamePlay:Level", 1)}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, TheModeIsReadAfreshForEachEvent) {
    _SavedPrefs::SetMode(1);
    Analytics::LogLevelStart(2);
    // Only the mode changes between the two calls. If it were remembered from the first one, the
    // last event would say LevelMode again.
    _SavedPrefs::SetMode(2);
    Analytics::LogLevelStart(2);
    const auto events = Events();
    // Each call queues a pair, so the design events sit at indexes 1 and 3; the fatal check keeps
    // those indexes in range.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], Design("LevelStart:LevelMode:2", 2));
    EXPECT_EQ(events[3], Design("LevelStart:TrainingMode:2", 2));
}

TEST_F(AnalyticsTest, DesignEventIdsJoinThePartsWithTheValueInItsShortestForm) {
    Analytics::LogEvent("MainMenu", "RateUs", 1);
    Analytics::LogEvent("LevelSelection", "SelectedLevel", 12);
    Analytics::LogEvent("GamePlay", "TimeOver", 1);
    // The number appears both as text in the id, where 12 must not become 12.000000, and as the
    // numeric value.
    EXPECT_EQ(Events(), (std::vector<json>{Design("MainMenu:RateUs:1", 1),
                                           Design("LevelSelection:SelectedLevel:12", 12),
                                           Design("GamePlay:TimeOver:1", 1)}));
}

TEST(AnalyticsFormatTest, ValuesAreWrittenInTheirShortestForm) {
    // The 0.1f case is the telling one: widened to double it is about 0.10000000149, so the text
    // has to be the shortest that identifies the float.
    const std::vector<std::pair<float, std::string>> cases = {
        {1, "1"}, {12, "12"}, {0, "0"}, {-3, "-3"}, {1.5f, "1.5"}, {0.1f, "0.1"}, {100, "100"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(Analytics::FormatValue(value), text) << value;
}

TEST_F(AnalyticsTest, RewardEventsAreADesignEventThenAnAdEvent) {
    Analytics::rewardGivenToUser("Gameplay", 2);
    Analytics::rewardedVideoFailed("MainMenu", 1);
    // The two events word the outcome differently: RewardGiven in the design id goes with
    // RewardReceived in the ad event, and RewardFailed with FailedShow. The place is stored as
    // ad_sdk_name and the number, as a string, in ad_placement.
    const json given = {{"category", "ads"},
                        {"ad_action", "RewardReceived"},
                        {"ad_type", "RewardedVideo"},
                        {"ad_sdk_name", "Gameplay"},
                        {"ad_placement", "2"}};
    const json failed = {{"category", "ads"},
                         {"ad_action", "FailedShow"},
                         {"ad_type", "RewardedVideo"},
                         {"ad_sdk_name", "MainMenu"},
                         {"ad_placement", "1"}};
    EXPECT_EQ(Events(), (std::vector<json>{Design("Gameplay:RewardGiven:2", 2), given,
                                           Design("MainMenu:RewardFailed:1", 1), failed}));
}

TEST_F(AnalyticsTest, StartScreenAndEndOfPlay) {
    Analytics::initialize(1);
    Analytics::initialize(1);  // every main-menu start calls it: one session
    Analytics::LogScreen("Shop");
    Analytics::GameOver();
    const auto events = Events();
    // Two initialize calls, one screen and the end of play make three events, because the second
    // initialize adds nothing.
    ASSERT_EQ(events.size(), 3u);
    // The whole event is compared, so apart from the timestamp removed by Events it may carry no
    // field except the category.
    EXPECT_EQ(events[0], json({{"category", "user"}}));
    EXPECT_EQ(events[1]["event_id"], "screenName:Shop");
    EXPECT_EQ(events[2]["category"], "session_end");
}

TEST(AnalyticsWithoutLibraryTest, EventsAreLoggedAsNotRecorded) {
    // This test does without the fixture, which would open a library. The calls must then be
    // harmless, including initialize, and each event logged after it must be named by its full id.
    testing_support::TestWorld world;
    Analytics::initialize(1);
    Analytics::LogEvent("MainMenu", "RateUs", 1);
    Analytics::LogLevelComplete(3);
    EXPECT_TRUE(world.log().Contains(
        "Analytics event not recorded (no analytics library): MainMenu:RateUs:1"));
    EXPECT_TRUE(world.log().Contains(
        "Analytics event not recorded (no analytics library): Complete:GamePlay:Level"));
}

}  // namespace
}  // namespace game::test
