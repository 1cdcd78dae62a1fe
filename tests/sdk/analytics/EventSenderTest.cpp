/*
 * Runs the event sender against a local test collector and checks order, retries and stopping. A
 * sender starts working in the background when it is constructed, while the test may still push to
 * the same queue. It holds that queue by reference, so each test declares the queue first and lets
 * it outlive the sender. Events leave the queue only after the collector has accepted them, which
 * makes an empty queue the sign of full delivery.
 */
#include "sdk/analytics/EventSender.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "tests/sdk/analytics/TestCollector.h"

namespace sdk::test {
namespace {
using namespace std::chrono_literals;
using analytics_tests::TestCollector;

std::string Event(int n) {
    return "{\"n\":" + std::to_string(n) + "}";
}

// Short intervals keep the tests quick, and failed posts are retried after 20, 40 and then 80 ms.
// With at most 7 events a batch, 20 events need at least three posts.
AnalyticsSettings Fast(const std::string& url) {
    return {.collectorUrl = url,
            .build = "test-build",
            .batchInterval = 20ms,
            .maxBatch = 7,
            .retryFirst = 20ms,
            .retryCeiling = 80ms};
}

// The n of every event the collector took, in arrival order.
std::vector<int> Numbers(const TestCollector& collector) {
    // Keeps arrival order and duplicates, so comparing it with Range finds lost, repeated and
    // reordered events alike.
    std::vector<int> out;
    for (const auto& e : collector.events()) out.push_back(e["n"].get<int>());
    return out;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
}

TEST(EventSenderTest, PostsBatchesInTheAgreedShapeAndEmptiesTheQueue) {
    TestCollector collector;
    auto queue = EventQueue::OpenInMemory(1000);
    for (int n = 1; n <= 20; ++n) queue->Push("session-1", "test-build", Event(n));

    EventSender sender(*queue, Fast(collector.Url()));
    ASSERT_TRUE(collector.WaitFor([&] { return collector.events().size() == 20; }));

    EXPECT_EQ(Numbers(collector), Range(1, 20));
    for (const auto& body : collector.accepted()) {
        EXPECT_EQ(body["game"], "longshot");
        EXPECT_EQ(body["build"], "test-build");
        EXPECT_EQ(body["session_id"], "session-1");
        EXPECT_LE(body["events"].size(), 7u);
    }
    // The collector has the events a moment before the sender handles the answer and removes them,
    // so the queue may still hold some here.
    EXPECT_TRUE(collector.WaitFor([&] { return queue->size() == 0; }));
}

// Whatever the collector does before it recovers, every event arrives once, in order.
struct Outage {
    const char* name;
    // Gets the number of the post and returns the HTTP status to answer with.
    TestCollector::Answer answer;
};

class CollectorOutageTest : public ::testing::TestWithParam<Outage> {};

TEST_P(CollectorOutageTest, NoEventIsLostOrSentTwice) {
    engine::LogCapture log;
    TestCollector collector(GetParam().answer);
    auto queue = EventQueue::OpenInMemory(1000);
    EventSender sender(*queue, Fast(collector.Url()));
    for (int n = 1; n <= 30; ++n) {
        queue->Push("s", "test-build", Event(n));
        // The pauses spread the pushes over several batch intervals, so new events keep arriving
        // while earlier ones are being retried.
        if (n % 10 == 0) std::this_thread::sleep_for(15ms);
    }
    ASSERT_TRUE(collector.WaitFor([&] { return queue->size() == 0; }));
    // Removal follows acceptance, so once the queue is empty the collector's list is complete.
    EXPECT_EQ(Numbers(collector), Range(1, 30));
    EXPECT_TRUE(log.Contains("they stay queued"));
}

// A 404 has to be retried just like a 500 or 503, and 200, 201 and 204 all count as accepted.
// Refusals fails every second post, so successes and failures alternate. The names become parts of
// test names, where googletest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, CollectorOutageTest,
    ::testing::Values(Outage{"ServerErrors", [](int post) { return post < 4 ? 500 : 200; }},
                      Outage{"Refusals", [](int post) { return post % 2 == 0 ? 503 : 204; }},
                      Outage{"NotFoundThenOk", [](int post) { return post < 2 ? 404 : 201; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventSenderTest, ACollectorThatIsNotListeningYetGetsEverythingOnceItIs) {
    std::string url;
    {
        // Built and destroyed only to get an address at which nothing listens any more.
        TestCollector gone;
        url = gone.Url();
    }
    auto queue = EventQueue::OpenInMemory(1000);
    for (int n = 1; n <= 5; ++n) queue->Push("s", "b", Event(n));
    auto settings = Fast(url);
    {
        EventSender sender(*queue, settings);
        // Long enough for several tries, which come after waits of 20 and 40 ms. Stop then gets no
        // time to flush, and all five events must still be queued.
        std::this_thread::sleep_for(100ms);
        sender.Stop(0ms);
    }
    EXPECT_EQ(queue->size(), 5u);

    TestCollector collector;
    settings.collectorUrl = collector.Url();
    // A second sender takes over the same queue, now with the address of a live collector.
    EventSender sender(*queue, settings);
    ASSERT_TRUE(collector.WaitFor([&] { return queue->size() == 0; }));
    EXPECT_EQ(Numbers(collector), Range(1, 5));
}

TEST(EventSenderTest, AFailingCollectorIsTriedAgainLessAndLessOften) {
    TestCollector collector([](int) { return 500; });
    auto queue = EventQueue::OpenInMemory(1000);
    queue->Push("s", "b", Event(1));
    auto settings = Fast(collector.Url());
    settings.retryFirst = 50ms;
    settings.retryCeiling = 10s;
    EventSender sender(*queue, settings);
    std::this_thread::sleep_for(1s);
    sender.Stop(0ms);
    // Waits of 50, 100, 200, 400 ms fit in a second: a handful of tries, never a storm.
    EXPECT_GE(collector.posts(), 2);
    // Tries fall at about 0, 50, 150, 350 and 750 ms, which makes five; the next would come at
    // 1550 ms. The limit leaves room for one more, and the 10 s ceiling is too high to cut these
    // waits short.
    EXPECT_LE(collector.posts(), 6);
    EXPECT_EQ(queue->size(), 1u);
}

TEST(EventSenderTest, StoppingSendsWhatIsQueuedWithoutWaitingForTheNextBatch) {
    TestCollector collector;
    auto queue = EventQueue::OpenInMemory(1000);
    auto settings = Fast(collector.Url());
    settings.batchInterval = 1h;
    EventSender sender(*queue, settings);
    for (int n = 1; n <= 10; ++n) queue->Push("s", "b", Event(n));
    // Ten events exceed the batch size of 7, so Stop has to go on posting until the queue is empty
    // and not send just one batch.
    sender.Stop(2s);
    EXPECT_EQ(Numbers(collector), Range(1, 10));
    EXPECT_EQ(queue->size(), 0u);
}

TEST(EventSenderTest, StoppingGivesASlowCollectorNoMoreThanTheFlushLimit) {
    TestCollector collector([](int) { return 200; }, 20s);
    auto queue = EventQueue::OpenInMemory(1000);
    for (int n = 1; n <= 3; ++n) queue->Push("s", "b", Event(n));
    auto settings = Fast(collector.Url());
    EventSender sender(*queue, settings);
    // Makes sure a request is under way and waiting for its answer, which the collector holds back
    // for 20 s, before Stop is called.
    ASSERT_TRUE(collector.WaitFor([&] { return collector.posts() >= 1; }));

    const auto start = std::chrono::steady_clock::now();
    sender.Stop(300ms);
    // Far above the 300 ms limit to allow for a slow machine, yet far below the 20 s that waiting
    // for the answer would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(queue->size(), 3u);  // kept for the next run
}

}  // namespace
}  // namespace sdk::test
