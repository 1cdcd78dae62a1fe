// The game as a process: what its command line refuses and how it ends on a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How a launched game ended. The code stays -1 unless the process exited by itself, and no real
// exit status can be mistaken for that, since WEXITSTATUS yields 0 to 255.
struct Exit {
    bool exited = false;
    int code = -1;
    std::string err;
};

// Launch and Wait work as a pair: the child writes its standard error to a file in dir_, and Wait
// reads that file back. A second launch in one test reuses the file, so the first process must
// have been waited for by then.
class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. The name of a
        // parameterised test holds a slash, as in EndsTheRunCleanly/TermHeadless, so dir_ is then
        // a nested folder and create_directories makes its parents too.
        dir_ = fs::path(::testing::TempDir()) /
               ("longshot-process-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    pid_t Launch(std::vector<std::string> args, bool windowed) {
        args.insert(args.begin(), {LONGSHOT_GAME, "--data-dir", (dir_ / "data").string()});
        const std::string err = (dir_ / "stderr").string();
        const pid_t pid = fork();
        // From here on only the child runs. It has to leave through execv or _exit, or a second
        // copy of the test program would carry on with the tests.
        if (pid != 0) return pid;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (windowed) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa frees some state after the check
        }
        // Opened in the child, so the test program's own streams stay as they are. O_TRUNC drops
        // the text of an earlier launch.
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nullFd = open("/dev/null", O_WRONLY);
        dup2(errFd, STDERR_FILENO);
        dup2(nullFd, STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stream flushes that
        // the child inherited from the test program.
        _exit(127);
    }

    // Waits for the process; one that has not ended by the deadline is killed and reported so.
    Exit Wait(pid_t pid, std::chrono::seconds deadline = 60s) {
        Exit result;
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + deadline;
        // With WNOHANG, waitpid gives 0 while the child still runs. It is asked before the clock,
        // so a process that has already ended keeps its own status even with a deadline of 0 s.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                // Collects the killed child and fills status with SIGKILL, which makes exited
                // false below.
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        result.exited = WIFEXITED(status);
        result.code = result.exited ? WEXITSTATUS(status) : -1;
        result.err = Read(dir_ / "stderr");
        return result;
    }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // True once the process has its own handler for the signal, as the game sets at boot.
    static bool Catches(pid_t pid, int signal) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        // SigCgt is a hexadecimal mask in which signal n has bit n - 1: SIGINT, 2, is 0x2 and
        // SIGTERM, 15, is 0x4000. The number follows the seven characters of the label, and stoull
        // skips the tab between them.
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("SigCgt:"))
                return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
        return false;
    }

    fs::path dir_;
};

struct SignalCase {
    const char* name;
    int signal;
    bool windowed;
    std::vector<std::string> args;
    const char* logged;
};

class GameSignalTest : public GameProcessTest, public ::testing::WithParamInterface<SignalCase> {};

// The signal ends the run at the end of the frame under way, through the normal quit.
TEST_P(GameSignalTest, EndsTheRunCleanly) {
    const SignalCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // A trailing "--script" still lacks its file, whose path is known only once dir_ exists. The
    // script waits a day, so the game is still busy when the signal comes.
    if (!args.empty() && args.back() == "--script") {
        std::ofstream(dir_ / "wait.jsonl") << "{\"wait\": 86400}\n";
        args.push_back((dir_ / "wait.jsonl").string());
    }
    if (!c.windowed) args.push_back("--headless");
    const pid_t pid = Launch(args, c.windowed);
    const auto end = std::chrono::steady_clock::now() + 60s;
    // A signal that arrives before the handler is set would kill the process by default, so the
    // test polls for the handler first.
    while (!Catches(pid, c.signal) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    // The streamed part is evaluated only on failure; there it kills the child at once and shows
    // its error output.
    ASSERT_TRUE(Catches(pid, c.signal)) << Wait(pid, 0s).err;
    std::this_thread::sleep_for(200ms);  // well into the frame loop
    ASSERT_EQ(kill(pid, c.signal), 0);

    const Exit exit = Wait(pid);
    ASSERT_TRUE(exit.exited) << "ended by a signal or still running\n" << exit.err;
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_NE(Read(dir_ / "data" / "longshot.log").find(c.logged), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Game, GameSignalTest,
    ::testing::Values(
        SignalCase{
            "TermHeadless", SIGTERM, false, {"--frames", "1000000000"}, "Quitting on SIGTERM"},
        SignalCase{"IntHeadlessScript", SIGINT, false, {"--script"}, "Quitting on SIGINT"},
        SignalCase{"TermWindowed", SIGTERM, true, {}, "Quitting on SIGTERM"},
        SignalCase{"IntWindowed", SIGINT, true, {}, "Quitting on SIGINT"}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

TEST_F(GameProcessTest, InputFilesMustBeReadableRegularFiles) {
    const std::string dir = dir_.string();
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"--config", dir}, "--config " + dir + ": not a regular file"},
        {{"--script", dir}, "--script " + dir + ": not a regular file"},
        {{"--script", "/proc/self/mem"}, "--script /proc/self/mem: cannot be read"},
        {{"--script", "/dev/zero"}, "--script /dev/zero: not a regular file"},
        {{"--config", dir + "/missing.json"}, "--config " + dir + "/missing.json: no such file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Should the game accept a bad file after all, one headless frame ends it quickly instead
        // of leaving it to the deadline.
        args.insert(args.end(), {"--headless", "--frames", "1"});
        const Exit exit = Wait(Launch(args, false));
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.code, 2) << c.problem;
        EXPECT_TRUE(exit.err.starts_with("longshot: " + c.problem)) << exit.err;
        // One newline means that the refusal is a single line with nothing logged around it.
        EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1) << exit.err;
    }
}

}  // namespace
