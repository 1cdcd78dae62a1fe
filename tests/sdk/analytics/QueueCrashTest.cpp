#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "sdk/analytics/EventQueue.h"

namespace sdk::test {
namespace {
namespace fs = std::filesystem;

// A child queues numbered events and reports each one that Push returned for; the parent kills
// it at a random moment. Every reported event must be there, the file sound, nothing torn.
void KillWhileWriting(const fs::path& folder, int killAfterMs, int& reported, int& kept) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        auto queue = EventQueue::OpenIn(folder, 1000000);
        for (int n = 0;; ++n) {
            queue->Push("s", "b", "{\"n\":" + std::to_string(n) + "}");
            if (write(pipeFds[1], &n, sizeof n) != sizeof n) _exit(1);
        }
    }
    close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    kill(child, SIGKILL);
    int last = -1, n = 0;
    while (read(pipeFds[0], &n, sizeof n) == sizeof n) last = n;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    reported = last + 1;

    engine::LogCapture log;
    auto queue = EventQueue::OpenIn(folder, 1000000);
    EXPECT_FALSE(log.Contains("could not be used")) << "the queue was damaged";
    const auto events = queue->OldestBatch(10000000);
    kept = static_cast<int>(events.size());
    for (int i = 0; i < kept; ++i)
        ASSERT_EQ(nlohmann::json::parse(events[static_cast<size_t>(i)].json)["n"], i);
}

TEST(QueueCrashTest, AKilledWriterLosesNoEventItWasToldWasQueued) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(5, 120);
    for (int cycle = 0; cycle < 12; ++cycle) {
        const fs::path folder =
            fs::temp_directory_path() /
            ("longshot-crash-" + std::to_string(::getpid()) + "-" + std::to_string(cycle));
        fs::remove_all(folder);
        fs::create_directories(folder);
        int reported = 0, kept = 0;
        KillWhileWriting(folder, delay(random), reported, kept);
        // The kill may land after a commit and before its report: one more, never fewer.
        EXPECT_GE(kept, reported) << "cycle " << cycle;
        EXPECT_LE(kept, reported + 1) << "cycle " << cycle;
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace sdk::test
