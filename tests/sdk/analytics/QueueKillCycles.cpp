/*
 * Kills a process that writes to the event queue at random moments and checks that the queue still
 * holds what the writer had acknowledged, give or take the one step under way. Each lane has its
 * own folder and runs its cycles in sequence: it collects the acknowledged steps, replays them on
 * a model of the queue, reopens the real queue and compares. What was found becomes the model for
 * the next cycle. Writer and checker must agree on QueueStepRemoves and QueueStepEvent, and lanes
 * run on parallel threads that merge their results under a lock.
 */
#include "tests/sdk/analytics/QueueKillCycles.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "sdk/analytics/EventQueue.h"

namespace sdk::test {
namespace fs = std::filesystem;

namespace {

using Events = std::deque<std::string>;

struct Killed {
    std::vector<std::string> acknowledged;  // one line per step that returned
    // Set when the run itself failed: no pipe, no start, or a writer that ended before the kill.
    // It says nothing about the queue's contents.
    std::optional<std::string> fault;
};

// Runs the writer until the delay is up, then kills it and collects every whole line it wrote.
Killed KillWriterAfter(const fs::path& writer, const fs::path& dir, int cycle,
                       std::chrono::microseconds delay) {
    Killed killed;
    int acks[2];
    // Lanes start writers at the same time. Without close-on-exec, another lane's writer could
    // inherit this pipe's write end and hold it open after this writer is dead.
    if (pipe2(acks, O_CLOEXEC) != 0) return {{}, "pipe failed"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output does not carry close-on-exec, so it is the one end of the
    // pipe that the writer keeps.
    posix_spawn_file_actions_adddup2(&actions, acks[1], STDOUT_FILENO);
    // Named strings, because argv points into them and they must live until posix_spawn has
    // returned.
    const std::string writerPath = writer.string(), dirPath = dir.string(),
                      cycleText = std::to_string(cycle);
    char* argv[] = {const_cast<char*>(writerPath.c_str()), const_cast<char*>(dirPath.c_str()),
                    const_cast<char*>(cycleText.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, writerPath.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its own write end, the pipe could not reach end of file after the
    // writer's death.
    close(acks[1]);
    if (spawned != 0) {
        close(acks[0]);
        return {{}, "could not start " + writerPath};
    }
    std::string pending;
    // Waits up to timeoutMs, reads once and moves each complete line to the acknowledged steps.
    // Returns false on a timeout, an error or end of file. A line cut off by the kill stays in
    // pending and is not counted as acknowledged.
    auto drain = [&](int timeoutMs) {
        pollfd ready{acks[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(acks[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            killed.acknowledged.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + delay;
    // Reading goes on while the writer runs, because a full pipe would block it and the kill would
    // then always hit a waiting process.
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (!drain(static_cast<int>(left)) && left <= 0) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Once the writer has been reaped it can write nothing more, but the pipe still holds what it
    // wrote before. Draining must come after this wait, or late acknowledgements could be missed.
    waitpid(pid, &status, 0);
    while (drain(0)) {
    }
    close(acks[0]);
    // The writer is meant to run until it is killed, so an exit of its own is a fault.
    if (!WIFSIGNALED(status))
        killed.fault = "the writer stopped by itself with status " +
                       std::to_string(WEXITSTATUS(status)) + " (3: it logged a line)";
    return killed;
}

// Events made by QueueStepEvent contain no spaces, so in a line such as R {"c":2,"s":0} each event
// is one word.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Shown(const Events& events) {
    std::string text = std::to_string(events.size()) + " events";
    if (!events.empty()) text += " from " + events.front() + " to " + events.back();
    return text;
}

// Applies the acknowledged steps to the queue as it stood before the cycle; a fault when a
// removed batch was not the oldest events.
std::optional<std::string> Apply(Events& events, const std::vector<std::string>& steps, int cycle) {
    // A step's number is the position of its line, counted from 0, so each step must acknowledge
    // exactly one line, in order.
    for (size_t step = 0; step < steps.size(); ++step) {
        const std::vector<std::string> words = Words(steps[step]);
        if (words.empty() || (words[0] != "P" && words[0] != "R"))
            return "step " + std::to_string(step) + " acknowledged as \"" + steps[step] + "\"";
        if (words[0] == "P") {
            // The event is worked out from cycle and step, not read from the line, so the later
            // comparison also checks the content that was stored.
            events.push_back(QueueStepEvent(cycle, static_cast<long>(step)));
            continue;
        }
        const size_t oldest = std::min(kQueueKillBatch, events.size());
        // The counts are compared first, which keeps std::equal from reading past the end of
        // events. With fewer events left than a full batch, the batch must be all of them.
        if (words.size() - 1 != oldest ||
            !std::equal(words.begin() + 1, words.end(), events.begin()))
            return "step " + std::to_string(step) + " sent \"" + steps[step] +
                   "\" while the oldest were " +
                   Shown(Events(events.begin(), events.begin() + static_cast<long>(oldest)));
        events.erase(events.begin(), events.begin() + static_cast<long>(oldest));
    }
    return std::nullopt;
}

// Opens the queue as the game does at its next start and reads every event in it.
std::optional<std::string> Reopen(const fs::path& dir, Events& events) {
    // Starts before the queue is opened, since any line logged while opening, reading or closing
    // counts as a fault.
    engine::LogCapture log;
    auto queue = EventQueue::OpenIn(dir, 1000000);
    events.clear();
    for (const QueuedEvent& event : queue->OldestBatch(10000000)) events.push_back(event.json);
    // Closed before the log is read, and before the next cycle's writer opens the same folder.
    queue.reset();
    const auto lines = log.Lines();
    if (!lines.empty()) return "opening the queue logged \"" + lines.front().text + "\"";
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            return "the queue was moved aside";
    return std::nullopt;
}

QueueKillResult RunLane(const QueueKillOptions& options, int lane, int cycles) {
    QueueKillResult result;
    auto& faults = result.faults;
    const fs::path dir = options.root / ("lane-" + std::to_string(lane));
    fs::create_directories(dir);
    // Each lane gets its own repeatable series of delays: seed 3 and lane 2 give 3 * 7919 + 2 =
    // 23759.
    std::mt19937 random(options.seed * 7919u + static_cast<unsigned>(lane));
    std::uniform_int_distribution<int> delayUs(0, options.maxKillDelayUs);
    Events before;
    // The limit is checked between cycles. One cycle can add up to three faults, so a lane that
    // enters with four may end with seven.
    for (int cycle = 0; cycle < cycles && faults.size() < 5; ++cycle) {
        const std::string where =
            "lane " + std::to_string(lane) + " cycle " + std::to_string(cycle) + ": ";
        const Killed killed =
            KillWriterAfter(options.writer, dir, cycle, std::chrono::microseconds(delayUs(random)));
        result.acknowledgedSteps += static_cast<long>(killed.acknowledged.size());
        if (killed.fault) faults.push_back(where + *killed.fault);
        Events expected = before;
        if (auto fault = Apply(expected, killed.acknowledged, cycle))
            faults.push_back(where + *fault);
        // The step in flight at the kill either happened whole or not at all.
        const long inFlight = static_cast<long>(killed.acknowledged.size());
        // With 4 steps acknowledged, step 4 was under way, which removes a batch; with 5 it was
        // step 5, which adds an event. Both the queue without that step and the queue with it are
        // accepted.
        Events alternative = expected;
        if (QueueStepRemoves(inFlight))
            alternative.erase(alternative.begin(),
                              alternative.begin() +
                                  static_cast<long>(std::min(kQueueKillBatch, alternative.size())));
        else
            alternative.push_back(QueueStepEvent(cycle, inFlight));
        Events after;
        if (auto fault = Reopen(dir, after))
            faults.push_back(where + *fault);
        else if (after != expected && after != alternative)
            faults.push_back(where + "the queue holds " + Shown(after) + ", expected " +
                             Shown(expected) + " (" + std::to_string(inFlight) +
                             " steps acknowledged)");
        // Carrying on from what was really found takes in a step that completed without being
        // acknowledged, and keeps one mismatch from being reported again in each later cycle.
        before = after;
    }
    return result;
}

}  // namespace

// Steps 0 to 3 add an event and step 4 removes a batch, then the pattern repeats.
bool QueueStepRemoves(long step) {
    return step % 5 == 4;
}

// Cycle 3, step 7 gives {"c":3,"s":7}, which occurs once within a lane.
std::string QueueStepEvent(int cycle, long step) {
    return "{\"c\":" + std::to_string(cycle) + ",\"s\":" + std::to_string(step) + "}";
}

QueueKillResult RunQueueKillCycles(const QueueKillOptions& options) {
    std::mutex mutex;
    QueueKillResult result;
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < options.lanes; ++lane) {
        // The remainder goes to the first lanes, one cycle each: 10 cycles on 4 lanes make 3, 3, 2
        // and 2. With no lanes the loop does not run, so nothing is divided by zero.
        const int cycles = options.cycles / options.lanes + (lane < options.cycles % options.lanes);
        // The lane and its cycle count are copied because they change or end before the thread may
        // read them; the rest is shared by reference until the join.
        lanes.emplace_back([&, lane, cycles] {
            const auto found = RunLane(options, lane, cycles);
            std::lock_guard lock(mutex);
            result.faults.insert(result.faults.end(), found.faults.begin(), found.faults.end());
            result.acknowledgedSteps += found.acknowledgedSteps;
        });
    }
    // Every thread must finish before the function returns, since they write to its local result
    // and lock its mutex.
    for (auto& lane : lanes) lane.join();
    return result;
}

}  // namespace sdk::test
