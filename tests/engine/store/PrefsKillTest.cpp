#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

// The child saves one key, acknowledges it, then keeps writing so the kill can land in the
// middle of a write or a checkpoint.
[[noreturn]] void SaveAcknowledgeAndChurn(const std::filesystem::path& dir, int i, int ackFd) {
    try {
        PlayerPrefs::Open(dir);
        PlayerPrefs::SetInt("kill " + std::to_string(i), i);
        const char ack = 'a';
        if (write(ackFd, &ack, 1) != 1) _exit(1);
        for (int n = 0;; ++n)
            PlayerPrefs::SetString("churn", std::string(static_cast<size_t>(n % 3000), 'c'));
    } catch (...) {
        _exit(1);
    }
}

TEST_F(StoreTest, AcknowledgedSetsSurviveSigkill) {
    constexpr int kKills = 300;
    for (int i = 0; i < kKills; ++i) {
        int ack[2];
        ASSERT_EQ(pipe(ack), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ack[0]);
            SaveAcknowledgeAndChurn(dir_, i, ack[1]);
        }
        close(ack[1]);
        char byte = 0;
        const bool acknowledged = read(ack[0], &byte, 1) == 1;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ack[0]);
        ASSERT_TRUE(acknowledged) << "child " << i << " ended before acknowledging its set";
    }

    LogCapture log;
    PlayerPrefs::Open(dir_);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(MovedAside().empty());
    for (int i = 0; i < kKills; ++i)
        EXPECT_EQ(PlayerPrefs::GetInt("kill " + std::to_string(i), -1), i);
}

}  // namespace
}  // namespace engine::test
