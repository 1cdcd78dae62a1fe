/*
 * Checks which events the analytics library queues, with which fields, and what reaches a
 * collector when a library is destroyed or replaced. Tests without a collector read the library's
 * own queue through Queued. Tests with one set the batch interval to an hour, so that what arrives
 * was sent by the shutdown and not by the timer.
 */
#include "sdk/analytics/AnalyticsLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tests/sdk/analytics/TestCollector.h"

namespace sdk::test {
namespace {
using namespace std::chrono_literals;
using analytics_tests::TestCollector;
using nlohmann::json;

// One library has one session and one build, so a single batch can hold all its events. Reading
// does not remove them.
std::vector<json> Queued(AnalyticsLibrary& analytics) {
    std::vector<json> out;
    for (const auto& e : analytics.queue().OldestBatch(1000)) out.push_back(json::parse(e.json));
    return out;
}

// The timestamp differs on each run, so it is checked for being a number and then erased to let
// the rest be compared exactly. The event is taken by value, which leaves the caller's copy whole.
json WithoutTimestamp(json event) {
    EXPECT_TRUE(event.contains("client_ts") && event["client_ts"].is_number()) << event;
    event.erase("client_ts");
    return event;
}

TEST(AnalyticsLibraryTest, EachKindOfEventCarriesItsFields) {
    AnalyticsLibrary analytics(AnalyticsSettings{});
    analytics.StartSession();
    analytics.AddDesignEvent("MainMenu:RateUs:1", 1);
    analytics.AddProgressionEvent(ProgressionStatus::Complete, "GamePlay", "Level", "", 4);
    analytics.AddAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "Gameplay", "2");
    analytics.EndSession();

    const auto events = Queued(analytics);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(WithoutTimestamp(events[0]), json({{"category", "user"}}));
    EXPECT_EQ(WithoutTimestamp(events[1]),
              json({{"category", "design"}, {"event_id", "MainMenu:RateUs:1"}, {"value", 1}}));
    // The empty third part adds no trailing colon: Complete, GamePlay, Level and an empty string
    // give Complete:GamePlay:Level, and the 4 becomes the score.
    EXPECT_EQ(
        WithoutTimestamp(events[2]),
        json({{"category", "progression"}, {"event_id", "Complete:GamePlay:Level"}, {"score", 4}}));
    EXPECT_EQ(WithoutTimestamp(events[3]), json({{"category", "ads"},
                                                 {"ad_action", "RewardReceived"},
                                                 {"ad_type", "RewardedVideo"},
                                                 {"ad_sdk_name", "Gameplay"},
                                                 {"ad_placement", "2"}}));
    EXPECT_EQ(events[4]["category"], "session_end");
    // The length comes from a running clock, so only its sign can be relied on.
    EXPECT_GE(events[4]["length"].get<double>(), 0.0);
}

// Repeated calls queue nothing more: two starts and two ends leave one user event and one
// session_end.
TEST(AnalyticsLibraryTest, ASessionStartsAndEndsOnce) {
    AnalyticsLibrary analytics(AnalyticsSettings{});
    analytics.StartSession();
    analytics.StartSession();
    analytics.EndSession();
    analytics.EndSession();
    const auto events = Queued(analytics);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["category"], "user");
    EXPECT_EQ(events[1]["category"], "session_end");
}

TEST(AnalyticsLibraryTest, QuittingEndsTheSessionAndFlushesItToTheCollector) {
    TestCollector collector;
    AnalyticsSettings settings{.collectorUrl = collector.Url(), .build = "b7", .batchInterval = 1h};
    std::string session;
    {
        // Leaving this block destroys the library, which ends the session and delivers the queue
        // before the destructor returns; the collector is therefore read below without waiting.
        // The session id is copied out because the library is gone by then.
        AnalyticsLibrary analytics(settings);
        session = analytics.sessionId();
        analytics.StartSession();
        analytics.AddDesignEvent("MainMenu:QuitGame:1", 1);
    }
    const auto events = collector.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["category"], "user");
    EXPECT_EQ(events[1]["event_id"], "MainMenu:QuitGame:1");
    EXPECT_EQ(events[2]["category"], "session_end");
    // Session and build are fields of the posted body, shared by the events in it.
    EXPECT_EQ(collector.accepted().front()["session_id"], session);
    EXPECT_EQ(collector.accepted().front()["build"], "b7");
}

TEST(AnalyticsLibraryTest, WithoutACollectorTheNewestEventsAreKept) {
    engine::LogCapture log;
    AnalyticsSettings settings;
    // StartSession queues one event and the loop five more, six in all. With room for three, the
    // user event, e:1 and e:2 are dropped and e:3 to e:5 remain.
    settings.maxQueued = 3;
    AnalyticsLibrary analytics(settings);
    analytics.StartSession();
    for (int i = 1; i <= 5; ++i) analytics.AddDesignEvent("e:" + std::to_string(i), i);
    const auto events = Queued(analytics);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["event_id"], "e:3");
    EXPECT_EQ(events[2]["event_id"], "e:5");
    EXPECT_TRUE(log.Contains("no collector configured"));
}

TEST(AnalyticsLibraryTest, SessionIdsAreFreshRandomUuids) {
    AnalyticsLibrary a(AnalyticsSettings{});
    AnalyticsLibrary b(AnalyticsSettings{});
    EXPECT_NE(a.sessionId(), b.sessionId());
    EXPECT_EQ(a.sessionId().size(), 36u);
    // A UUID has 32 hex digits and 4 hyphens, 36 characters; index 14 is the version digit, and 4
    // marks a random one.
    EXPECT_EQ(a.sessionId()[14], '4');
}

TEST(AnalyticsLibraryTest, OpeningAgainEndsTheFormerSessionAndClosingLeavesNone) {
    TestCollector collector;
    AnalyticsLibrary& first = AnalyticsLibrary::OpenInMemory(
        {.collectorUrl = collector.Url(), .build = "dev", .batchInterval = 1h});
    first.StartSession();
    // Copied now because the next OpenInMemory replaces this library, after which the reference
    // must not be used.
    const std::string firstSession = first.sessionId();
    AnalyticsLibrary& second = AnalyticsLibrary::OpenInMemory(AnalyticsSettings{});
    EXPECT_EQ(AnalyticsLibrary::Current(), &second);
    // Opening the second library delivers the first one's events before it returns, so no wait is
    // needed. The size is asserted first because the next line indexes the second event.
    ASSERT_EQ(collector.events().size(), 2u);
    EXPECT_EQ(collector.events()[1]["category"], "session_end");
    EXPECT_EQ(collector.accepted().front()["session_id"], firstSession);
    AnalyticsLibrary::Close();
    EXPECT_EQ(AnalyticsLibrary::Current(), nullptr);
}

}  // namespace
}  // namespace sdk::test
