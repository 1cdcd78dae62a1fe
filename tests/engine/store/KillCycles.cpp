/*
 * Checks that saved keys survive the sudden death of the process writing them. Each lane is a
 * thread with its own folder, where it repeatedly starts the writer, kills it after a random
 * delay, reads the database back and compares it with what the writer had acknowledged.
 * Acknowledgements arrive as raw step numbers over a pipe connected to the writer's stdout. The
 * keys found after one cycle are the starting point of the next, so the cycles of a lane run
 * strictly in order, while lanes share only the merged result.
 */
#include "tests/engine/store/KillCycles.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace engine::test {
namespace fs = std::filesystem;

namespace {

// Steps reuse the keys in turn, so step 16 overwrites what step 0 wrote.
constexpr long kKeys = 16;

using Keys = std::map<std::string, std::string>;

// The step starts at -1 for no acknowledgement, so adding 1 gives the number of sets that
// returned.
struct Killed {
    long lastAcknowledged = -1;  // the last step whose set returned
    std::optional<std::string> fault;
};

// Runs the writer until the delay is up, then kills it and collects every acknowledgement.
Killed KillWriterAfter(const fs::path& writer, const fs::path& dir, int cycle,
                       std::chrono::microseconds delay) {
    Killed killed;
    int acks[2];
    // Close-on-exec keeps writers started by other lanes at the same moment from inheriting this
    // pipe. The copy that adddup2 makes on stdout does not carry the flag, so the intended writer
    // keeps it.
    if (pipe2(acks, O_CLOEXEC) != 0) return {-1, "pipe failed"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, acks[1], STDOUT_FILENO);
    const std::string writerPath = writer.string(), dirPath = dir.string(),
                      cycleText = std::to_string(cycle);
    char* argv[] = {const_cast<char*>(writerPath.c_str()), const_cast<char*>(dirPath.c_str()),
                    const_cast<char*>(cycleText.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, writerPath.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end, so that reading can reach end of file once the writer is
    // gone.
    close(acks[1]);
    if (spawned != 0) {
        close(acks[0]);
        return {-1, "could not start " + writerPath};
    }
    long buffer[512];
    size_t held = 0;  // bytes of a step number split across reads
    // Waits up to the timeout and does a single read. It returns false on a timeout, an error or
    // end of file, and otherwise records the newest whole step number.
    auto drain = [&](int timeoutMs) {
        pollfd ready{acks[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return false;
        const ssize_t n =
            read(acks[0], reinterpret_cast<char*>(buffer) + held, sizeof buffer - held);
        if (n <= 0) return false;
        held += static_cast<size_t>(n);
        const size_t whole = held / sizeof(long);
        if (whole > 0) killed.lastAcknowledged = buffer[whole - 1];
        // A read may end inside a number: with 8-byte longs, 20 bytes hold two whole steps, and
        // the 4 bytes left move to the front for the next read to complete.
        held -= whole * sizeof(long);
        if (held > 0) std::memmove(buffer, buffer + whole, held);
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + delay;
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now()) {
        // Milliseconds are rounded down, so in the last partial one this is 0: drain then only
        // looks without waiting, and the loop ends if nothing is there.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (!drain(static_cast<int>(left)) && left <= 0) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    // The writer is reaped before the last drain, so nothing more can be written. Bytes already in
    // the pipe outlive it; leaving them unread would make Compare take acknowledged steps for
    // unexpected ones.
    waitpid(pid, &status, 0);
    while (drain(0)) {
    }
    close(acks[0]);
    if (!WIFSIGNALED(status))
        killed.fault = "the writer stopped by itself with status " +
                       std::to_string(WEXITSTATUS(status)) + " (3: it logged a line)";
    return killed;
}

// Every key and value in the file, after an integrity check; a fault when either fails.
std::optional<std::string> ReadBack(const fs::path& file, Keys& keys) {
    keys.clear();
    // A writer killed before it created the file leaves no keys and no fault; Compare decides
    // whether keys should have been there.
    if (!fs::exists(file)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<std::string> fault;
    // Write access lets SQLite recover from the log that the killed writer left. Without the
    // create flag, a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fault = std::string("reopen failed: ") + sqlite3_errmsg(db);
        // A handle must be closed even when opening failed, and its message is copied before that.
        sqlite3_close(db);
        return fault;
    }
    // Runs one query and hands each row to the callback; failures end up in fault, where the later
    // steps look.
    auto rows = [&](const char* sql, auto&& each) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            fault = std::string(sql) + ": " + sqlite3_errmsg(db);
            return;
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) each(statement);
        if (rc != SQLITE_DONE) fault = std::string(sql) + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    };
    auto text = [](sqlite3_stmt* statement, int column) {
        const auto* t = sqlite3_column_text(statement, column);
        // Building a string from a null pointer is undefined, and "<null>" matches no value that
        // KillStepValue makes, so Compare reports it.
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
    };
    std::string integrity;
    // SQLite answers with the single row "ok" or with a row for each problem; joining them keeps
    // the whole description.
    rows("PRAGMA integrity_check", [&](sqlite3_stmt* s) { integrity += text(s, 0); });
    if (!fault && integrity != "ok") fault = "integrity check: " + integrity;
    // A file created but killed before its schema was committed has no table yet.
    const bool hasTable = !fault && [&] {
        bool found = false;
        rows("SELECT 1 FROM sqlite_schema WHERE name = 'prefs'",
             [&](sqlite3_stmt*) { found = true; });
        return found;
    }();
    if (hasTable)
        rows("SELECT key, value FROM prefs",
             [&](sqlite3_stmt* s) { keys[text(s, 0)] = text(s, 1); });
    sqlite3_close(db);
    return fault;
}

// The keys must be the ones before the cycle with every acknowledged step applied; only the
// step in flight at the kill may also be there.
std::optional<std::string> Compare(const Keys& before, const Keys& after, int cycle,
                                   long lastAcknowledged) {
    Keys expected = before;
    // Only the last 16 steps can still be visible: after step 20 these are 5 to 20. With -1 the
    // loop does not run, and the earlier keys are expected unchanged.
    for (long step = std::max(0L, lastAcknowledged - kKeys + 1); step <= lastAcknowledged; ++step)
        expected[KillStepKey(step)] = KillStepValue(cycle, step);
    const long inFlight = lastAcknowledged + 1;
    // Collects the keys of both sides, so that missing keys and unexpected ones are both noticed;
    // the bool carries nothing.
    std::map<std::string, bool> seen;
    for (const auto& [key, value] : expected) seen[key] = true;
    for (const auto& [key, value] : after) seen[key] = true;
    for (const auto& [key, unused] : seen) {
        const auto want = expected.find(key);
        const auto got = after.find(key);
        const bool matches =
            want != expected.end() && got != after.end() && want->second == got->second;
        // The set may have been committed before its acknowledgement went out. After step 20,
        // "kill 5" may hold the value of step 5 or already that of step 21.
        const bool isInFlight = key == KillStepKey(inFlight) && got != after.end() &&
                                got->second == KillStepValue(cycle, inFlight);
        if (matches || isInFlight || (want == expected.end() && got == after.end())) continue;
        return "key \"" + key + "\" is " +
               (got == after.end() ? std::string("missing")
                                   : "\"" + got->second.substr(0, 24) + "\"") +
               ", expected " +
               (want == expected.end() ? std::string("nothing")
                                       : "\"" + want->second.substr(0, 24) + "\"") +
               " (last acknowledged step " + std::to_string(lastAcknowledged) + ")";
    }
    return std::nullopt;
}

bool AnythingMovedAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

KillCycleResult RunLane(const KillCycleOptions& options, int lane, int cycles) {
    KillCycleResult result;
    auto& faults = result.faults;
    const fs::path dir = options.root / ("lane-" + std::to_string(lane));
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite3";
    // Each lane gets its own sequence of delays, and the same seed repeats it: seed 1 gives lane 2
    // the start value 7921.
    std::mt19937 random(options.seed * 7919u + static_cast<unsigned>(lane));
    std::uniform_int_distribution<int> delayUs(0, options.maxKillDelayUs);
    Keys keys;
    // The limit is tested between cycles and one cycle can add three faults, so a lane ends with
    // at most seven.
    for (int cycle = 0; cycle < cycles && faults.size() < 5; ++cycle) {
        const std::string where =
            "lane " + std::to_string(lane) + " cycle " + std::to_string(cycle) + ": ";
        const Killed killed =
            KillWriterAfter(options.writer, dir, cycle, std::chrono::microseconds(delayUs(random)));
        result.acknowledgedSets += killed.lastAcknowledged + 1;
        if (killed.fault) faults.push_back(where + *killed.fault);
        Keys after;
        if (auto fault = ReadBack(file, after))
            faults.push_back(where + *fault);
        else if (auto wrong = Compare(keys, after, cycle, killed.lastAcknowledged))
            faults.push_back(where + *wrong);
        if (AnythingMovedAside(dir)) faults.push_back(where + "the file was moved aside");
        // The next cycle starts from what was really in the file, because the step in flight may
        // or may not have landed; a fault is also not reported again in each later cycle.
        keys = after;
    }
    return result;
}

}  // namespace

std::string KillStepKey(long step) {
    return "kill " + std::to_string(step % kKeys);
}

std::string KillStepValue(int cycle, long step) {
    const std::string head = "cycle " + std::to_string(cycle) + " step " + std::to_string(step);
    // The filler is 0 to 2999 dots long: cycle 2, step 1 gives (7919 + 62) % 3000 = 1981.
    return head + std::string(static_cast<size_t>((step * 7919 + cycle * 31) % 3000), '.');
}

KillCycleResult RunKillCycles(const KillCycleOptions& options) {
    std::mutex mutex;
    KillCycleResult result;
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < options.lanes; ++lane) {
        // The first lanes take the remainder: 10 cycles over 4 lanes become 3, 3, 2 and 2.
        const int cycles = options.cycles / options.lanes + (lane < options.cycles % options.lanes);
        // The lane number and its cycles are copied because the loop moves on; the rest is
        // captured by reference and stays alive until the joins below.
        lanes.emplace_back([&, lane, cycles] {
            const auto found = RunLane(options, lane, cycles);
            // The lock covers only the merging, so the cycles themselves run side by side.
            std::lock_guard lock(mutex);
            result.faults.insert(result.faults.end(), found.faults.begin(), found.faults.end());
            result.acknowledgedSets += found.acknowledgedSets;
        });
    }
    for (auto& lane : lanes) lane.join();
    return result;
}

}  // namespace engine::test
