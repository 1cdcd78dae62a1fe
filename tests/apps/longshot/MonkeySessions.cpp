/*
 * Plays many random-input sessions of the game as separate headless processes, several at a time,
 * and adds up how they ended. Lanes, one thread each, take session numbers from a shared counter;
 * a session starts the game again and again on one data directory until its game time is used up
 * or a run goes wrong. Each run's output goes to files, is read back after the process ends, and
 * is sorted into at most one kind of fault. A session gathers its own result, and a mutex guards
 * only the counter and the merging into the total.
 */
#include "tests/apps/longshot/MonkeySessions.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

namespace longshot::test {
namespace fs = std::filesystem;

namespace {

// A session that quits this often in a row is not playing any more.
constexpr int kMaxRunsPerSession = 40;

// How one process ended. The defaults describe a run that never started: no signal, code -1 and no
// output.
struct Ended {
    bool signaled = false;
    int signal = 0;
    int code = -1;
    bool hung = false;
    long peakKb = 0;  // the process's largest resident set
    std::string out, err;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Six significant digits, the stream's default: a sixtieth of a second becomes 0.0166667.
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Blocks until the process has ended or been killed. `seconds` is game time; the limit on real
// time comes from the options.
Ended RunGame(const MonkeySessionOptions& options, const fs::path& data, unsigned seed,
              double seconds, const fs::path& logs) {
    const fs::path outFile = logs.string() + ".out", errFile = logs.string() + ".err";
    std::vector<std::string> args = {
        options.game.string(), "--headless", "--data-dir",       data.string(), "--seed",
        std::to_string(seed),  "--dt",       Number(options.dt), "--monkey",    Number(seconds)};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn;
    // the null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // An inherited driver setting is left out of the copy, so the dummy one is the only entry and
    // no sound device is needed.
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // With files in place of pipes, the game cannot stall on a full pipe while this thread only
    // polls for its end.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    Ended ended;
    // posix_spawn returns the error number itself, and it takes the path as given, without a
    // search through PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ended.err = "could not start " + options.game.string();
        return ended;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.wallLimitSeconds);
    int status = 0;
    rusage usage{};
    // With WNOHANG the result is 0 while the game runs. Waiting for this pid keeps one lane from
    // collecting another lane's child, and wait4 also gives the memory use of this process alone.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // A blocking wait after the kill collects the dead process and fills in status and
            // usage. The run now also counts as signaled, which is why Judge looks at `hung`
            // first.
            wait4(pid, &status, 0, &usage);
            ended.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ended.peakKb = usage.ru_maxrss;
    ended.signaled = WIFSIGNALED(status);
    ended.signal = ended.signaled ? WTERMSIG(status) : 0;
    ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.out = ReadFile(outFile);
    ended.err += ReadFile(errFile);
    return ended;
}

struct Summary {
    double seconds = 0;
    long errorLines = 0;
    bool softlock = false;
    bool quit = false;
    std::string line;
};

// Finds the first line that matches as a whole, or nothing if the game ended before printing one.
// The space ahead of the error count keeps the greedy part before it from swallowing digits: "12
// error lines" gives 12, not 2.
std::optional<Summary> SummaryOf(const std::string& out) {
    static const std::regex form(
        R"(monkey: ([0-9.]+) s of game time,.* ([0-9]+) error lines, ([0-9]+) softlocks.*)");
    std::istringstream lines(out);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_match(line, m, form))
            return Summary{std::stod(m[1]), std::stol(m[2]), m[3] != "0",
                           line.find("the game quit") != std::string::npos, line};
    return std::nullopt;
}

// The first line of a sanitizer's report, or empty.
std::string SanitizerLine(const std::string& err) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("ERROR: LeakSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos)
            return line;
    return {};
}

// Counts equal messages together, keyed by the text after the seven characters of the prefix.
void NoteErrorLines(const std::string& err, MonkeySessionResult& result) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("Error: ", 0) == 0) ++result.errorTexts[line.substr(7)];
}

// Sorts one run's end into the result; false when the session cannot go on.
bool Judge(const MonkeySessionOptions& options, const Ended& ended, const std::string& where,
           MonkeySessionResult& result, std::optional<Summary>& summary) {
    // Counts and error texts are taken before any verdict, so a run that fails still adds its
    // share.
    ++result.runs;
    NoteErrorLines(ended.err, result);
    summary = SummaryOf(ended.out);
    if (summary) {
        result.gameSeconds += summary->seconds;
        result.errorLines += summary->errorLines;
    }
    // Tested first because a sanitizer may end the process itself, and the run would otherwise be
    // put down as a plain crash.
    if (const std::string line = SanitizerLine(ended.err); !line.empty()) {
        ++result.sanitizerReports;
        result.faults.push_back(where + "sanitizer: " + line);
        return false;
    }
    if (ended.hung) {
        ++result.hangs;
        result.faults.push_back(where + "still running after " +
                                std::to_string(options.wallLimitSeconds) + " s of wall-clock time");
        return false;
    }
    // A run without a summary is a crash even if it exited with status 0. The fault quotes at most
    // the last 300 bytes of error output.
    if (ended.signaled || !summary) {
        ++result.crashes;
        result.faults.push_back(
            where +
            (ended.signaled
                 ? "killed by signal " + std::to_string(ended.signal)
                 : "ended with status " + std::to_string(ended.code) + " and no monkey summary") +
            "; last error output: " +
            ended.err.substr(ended.err.size() > 300 ? ended.err.size() - 300 : 0));
        return false;
    }
    if (summary->softlock) {
        ++result.softlocks;
        result.faults.push_back(where + summary->line);
        return false;
    }
    return true;
}

void RunSession(const MonkeySessionOptions& options, int session, MonkeySessionResult& result) {
    // With a first seed of 1, session 3 has seed 4 and its third run 200004, so runs of different
    // sessions share no seed below 100000 sessions.
    const unsigned seed = options.firstSeed + static_cast<unsigned>(session);
    const fs::path dir = options.root / ("session-" + std::to_string(session));
    fs::create_directories(dir / "data");
    double left = options.seconds;
    long peakKb = 0;
    // Stops once less than one frame of game time is left.
    for (int run = 0; run < kMaxRunsPerSession && left >= options.dt; ++run) {
        // A restart plays on from the saved state with a seed of its own.
        const unsigned runSeed = seed + 100000u * static_cast<unsigned>(run);
        const std::string where = "session " + std::to_string(session) + " (seed " +
                                  std::to_string(seed) + "), run " + std::to_string(run) +
                                  " (seed " + std::to_string(runSeed) + "): ";
        // The data directory is the same for every run, so a restart finds the saved state; the
        // log names differ, so earlier logs are kept.
        const Ended ended =
            RunGame(options, dir / "data", runSeed, left, dir / ("run-" + std::to_string(run)));
        peakKb = std::max(peakKb, ended.peakKb);
        std::optional<Summary> summary;
        // Only a clean run in which the game quit by itself is followed by another; without a quit
        // the session is over.
        if (!Judge(options, ended, where, result, summary) || !summary->quit) break;
        // Of 600 s asked for, a quit after 200 s leaves 400 s for the next run.
        left -= summary->seconds;
    }
    result.peakKb.push_back(peakKb);
}

}  // namespace

// Returns after every session has finished. Peaks and faults are listed in the order sessions end,
// not by number.
MonkeySessionResult RunMonkeySessions(const MonkeySessionOptions& options) {
    std::mutex mutex;
    MonkeySessionResult total;
    int next = 0;
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < options.lanes; ++lane)
        lanes.emplace_back([&] {
            for (;;) {
                int session;
                {
                    // Held just long enough to take a number, so a lane that finishes early goes
                    // straight on to the next session.
                    std::lock_guard lock(mutex);
                    if (next >= options.sessions) return;
                    session = next++;
                }
                // Filled without the lock, so the other lanes keep running during a long session.
                MonkeySessionResult one;
                RunSession(options, session, one);
                std::lock_guard lock(mutex);
                ++total.sessions;
                total.runs += one.runs;
                total.crashes += one.crashes;
                total.sanitizerReports += one.sanitizerReports;
                total.softlocks += one.softlocks;
                total.hangs += one.hangs;
                total.errorLines += one.errorLines;
                total.gameSeconds += one.gameSeconds;
                total.peakKb.insert(total.peakKb.end(), one.peakKb.begin(), one.peakKb.end());
                total.faults.insert(total.faults.end(), one.faults.begin(), one.faults.end());
                for (const auto& [text, n] : one.errorTexts) total.errorTexts[text] += n;
            }
        });
    // The threads use the locals of this function by reference, so all must end before it returns;
    // destroying a thread not yet joined would also end the program.
    for (auto& lane : lanes) lane.join();
    return total;
}

}  // namespace longshot::test
