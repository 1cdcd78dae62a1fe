#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "engine/core/Log.h"
#include "tests/engine/store/KillCycles.h"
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

// A separate writer process, killed at any moment: at its start, inside a set or a checkpoint.
TEST_F(StoreTest, AWriterKilledAtRandomMomentsLeavesEveryKeyAtItsOldOrNewValue) {
    KillCycleOptions options;
    options.writer = STORE_WRITER_PATH;
    options.root = dir_;
    options.cycles = 500;
    options.seed = static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed());
    const auto result = RunKillCycles(options);
    for (const auto& fault : result.faults) ADD_FAILURE() << fault;
    EXPECT_GT(result.acknowledgedSets, options.cycles)
        << "the writers hardly wrote before the kills";
}

// Several instances started at once on a first run all find the file they made together. Each
// instance is a process that, for every round number it is sent, opens that round's empty folder,
// saves its key and answers whether the store logged anything.
[[noreturn]] void OpenEachRoundAndSave(const std::filesystem::path& base, int rounds, int answers,
                                       int i) {
    int round = 0;
    while (read(rounds, &round, sizeof round) == sizeof round) {
        LogCapture log;
        PlayerPrefs::Open(base / std::to_string(round));
        PlayerPrefs::SetInt("instance " + std::to_string(i), round + 1);
        PlayerPrefs::Close();
        for (const auto& line : log.Lines())
            fprintf(stderr, "round %d, instance %d: %s\n", round, i, line.text.c_str());
        const char answer = log.Lines().empty() ? 'y' : 'n';
        if (write(answers, &answer, 1) != 1) _exit(1);
    }
    _exit(0);
}

TEST_F(StoreTest, InstancesCreatingTheStoreAtOnceLoseNothing) {
    constexpr int kRounds = 300;
    constexpr int kInstances = 4;
    // Locks are under test, not the disk: a memory-backed folder keeps the rounds quick.
    std::string shm = "/dev/shm/prefs-race-XXXXXX";
    const bool inMemory = std::filesystem::is_directory("/dev/shm") && mkdtemp(shm.data());
    const std::filesystem::path base = inMemory ? std::filesystem::path(shm) : dir_;
    int answers[2];
    ASSERT_EQ(pipe(answers), 0);
    std::array<int, kInstances> rounds{};
    std::array<pid_t, kInstances> children{};
    for (int i = 0; i < kInstances; ++i) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            close(pipeFds[1]);
            OpenEachRoundAndSave(base, pipeFds[0], answers[1], i);
        }
        close(pipeFds[0]);
        rounds[i] = pipeFds[1];
    }
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        for (int fd : rounds) ASSERT_EQ(write(fd, &round, sizeof round), ssize_t{sizeof round});
        for (int i = 0; i < kInstances; ++i) {
            char answer = 0;
            ASSERT_EQ(read(answers[0], &answer, 1), 1);
            EXPECT_EQ(answer, 'y') << "round " << round << ": an instance logged a line";
        }
        const std::filesystem::path dir = base / std::to_string(round);
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "round " << round << ": " << entry.path();
        RawDb raw(dir / "prefs.sqlite3");
        for (int i = 0; i < kInstances; ++i)
            EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'instance " +
                               std::to_string(i) + "'"),
                      std::to_string(round + 1))
                << "round " << round << ": instance " << i << "'s saved key is lost";
    }
    for (int fd : rounds) close(fd);
    for (pid_t child : children) waitpid(child, nullptr, 0);
    close(answers[0]);
    close(answers[1]);
    if (inMemory) std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace engine::test
