#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "tests/sdk/analytics/QueueKillCycles.h"

namespace sdk::test {
namespace {

// A separate writer process, killed at any moment: while it opens the queue, pushes, or removes
// what the sender has delivered.
TEST(QueueKillTest, AWriterKilledAtRandomMomentsLosesAndDoublesNoEvent) {
    QueueKillOptions options;
    options.writer = QUEUE_WRITER_PATH;
    options.root = std::filesystem::temp_directory_path() /
                   ("longshot-queue-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.root);
    options.seed = static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed());
    const auto result = RunQueueKillCycles(options);
    for (const auto& fault : result.faults) ADD_FAILURE() << fault;
    EXPECT_GT(result.acknowledgedSteps, options.cycles)
        << "the writers hardly wrote before the kills";
    std::filesystem::remove_all(options.root);
}

}  // namespace
}  // namespace sdk::test
