/*
 * Checks the event queue that holds analytics until they are delivered, and the waiting times
 * between failed deliveries. Push adds at the new end, OldestBatch reads from the old end without
 * removing, and Remove deletes a range of ids. A reader therefore takes a batch, delivers it and
 * only then removes it by its first and last id. The cap, reopening and a damaged file are tested
 * around that cycle.
 */
#include "sdk/analytics/EventQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "sdk/analytics/RetryBackoff.h"

namespace sdk::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The number tells events apart: Event(3) is {"n":3}.
std::string Event(int n) {
    return "{\"n\":" + std::to_string(n) + "}";
}

// A fresh folder for each instance, named by process id and a counter so that test processes
// running side by side do not share one. Declare it before any queue opened in it: the queue is
// then destroyed first, and the folder is deleted after it.
class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("longshot-queue-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
        // An earlier process with the same id may have left a folder behind.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int next_ = 0;
    fs::path path_;
};

std::vector<std::string> Jsons(const std::vector<QueuedEvent>& batch) {
    std::vector<std::string> out;
    for (const auto& e : batch) out.push_back(e.json);
    return out;
}

TEST(EventQueueTest, BatchesAreTheOldestEventsOfOneSessionAndBuild) {
    auto queue = EventQueue::OpenInMemory(100);
    queue->Push("s1", "b1", Event(1));
    queue->Push("s1", "b1", Event(2));
    queue->Push("s1", "b2", Event(3));
    queue->Push("s2", "b2", Event(4));
    queue->Push("s2", "b2", Event(5));

    // Reading leaves the event in place, so the next batch starts with Event(1) again. That batch
    // stops at two although ten were allowed, because Event(3) has another build.
    EXPECT_EQ(Jsons(queue->OldestBatch(1)), std::vector<std::string>{Event(1)});
    auto first = queue->OldestBatch(10);
    ASSERT_EQ(Jsons(first), (std::vector<std::string>{Event(1), Event(2)}));
    // Both ends of the id range are removed.
    queue->Remove(first.front().id, first.back().id);
    EXPECT_EQ(Jsons(queue->OldestBatch(10)), std::vector<std::string>{Event(3)});
    auto second = queue->OldestBatch(10);
    queue->Remove(second.front().id, second.back().id);
    const auto third = queue->OldestBatch(10);
    EXPECT_EQ(Jsons(third), (std::vector<std::string>{Event(4), Event(5)}));
    EXPECT_EQ(third.front().session, "s2");
    EXPECT_EQ(third.front().build, "b2");
}

TEST(EventQueueTest, BeyondTheCapTheOldestGoWithALogLine) {
    engine::LogCapture log;
    auto queue = EventQueue::OpenInMemory(3);
    for (int n = 1; n <= 5; ++n) queue->Push("s", "b", Event(n));

    EXPECT_EQ(queue->size(), 3u);
    // The fourth push drops Event(1) and the fifth drops Event(2).
    EXPECT_EQ(queue->dropped(), 2);
    EXPECT_EQ(Jsons(queue->OldestBatch(10)),
              (std::vector<std::string>{Event(3), Event(4), Event(5)}));
    EXPECT_EQ(log.Count("Analytics queue is full (3 events): dropped the oldest, 1 so far"), 1);
    // Later drops are summed up, not logged one by one.
    EXPECT_EQ(log.Count("Analytics queue is full"), 1);
}

TEST(EventQueueTest, TheCapHoldsWhileABatchIsOutAndRemovingItAfterwardsKeepsTheNewer) {
    auto queue = EventQueue::OpenInMemory(2);
    queue->Push("s", "b", Event(1));
    queue->Push("s", "b", Event(2));
    const auto out = queue->OldestBatch(10);
    queue->Push("s", "b", Event(3));
    queue->Push("s", "b", Event(4));
    // Events 1 and 2 were already pushed out by 3 and 4 while the batch was held. Removing by id
    // then finds nothing to delete; removing the two oldest by count would lose 3 and 4.
    queue->Remove(out.front().id, out.back().id);
    EXPECT_EQ(Jsons(queue->OldestBatch(10)), (std::vector<std::string>{Event(3), Event(4)}));
}

TEST(EventQueueTest, EventsOutliveTheProcessThatQueuedThem) {
    TempFolder folder;
    // The owning pointer is a temporary, so this queue is closed at the end of the statement and
    // the next one must read the event from disk.
    EventQueue::OpenIn(folder.path(), 100)->Push("s", "b", Event(7));
    auto reopened = EventQueue::OpenIn(folder.path(), 100);
    EXPECT_EQ(Jsons(reopened->OldestBatch(10)), std::vector<std::string>{Event(7)});
}

TEST(EventQueueTest, AnUnusableFileIsMovedAsideForAFreshQueue) {
    TempFolder folder;
    // The temporary stream closes here, so the whole 8192 bytes are on file before the queue tries
    // to open it.
    std::ofstream(folder.path() / EventQueue::kFileName) << std::string(8192, 'x');
    engine::LogCapture log;

    auto queue = EventQueue::OpenIn(folder.path(), 100);
    queue->Push("s", "b", Event(1));

    EXPECT_TRUE(log.Contains("could not be used; moved to"));
    EXPECT_EQ(queue->size(), 1u);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        aside += entry.path().filename().string().find(".broken-") != std::string::npos;
    EXPECT_EQ(aside, 1);
}

TEST(RetryBackoffTest, WaitsDoubleFromTheFirstUpToTheCeilingAndRestartAfterASuccess) {
    RetryBackoff backoff(1s, 300s);
    // Each failure doubles the wait until 256 s would become 512 s, which is cut to the ceiling of
    // 300 s.
    const std::vector<std::chrono::milliseconds> expected = {1s,  2s,   4s,   8s,   16s,  32s,
                                                             64s, 128s, 256s, 300s, 300s, 300s};
    for (const auto& wait : expected) EXPECT_EQ(backoff.Failed(), wait);
    // Unlimited doubling would overflow after this many failures; the wait has to stay at the
    // ceiling.
    for (int i = 0; i < 100; ++i) backoff.Failed();
    EXPECT_EQ(backoff.Failed(), 300s);
    backoff.Succeeded();
    EXPECT_EQ(backoff.Failed(), 1s);
}

}  // namespace
}  // namespace sdk::test
