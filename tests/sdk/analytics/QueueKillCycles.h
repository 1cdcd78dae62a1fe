#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sdk::test {

// What the queue writer does at each step: most steps queue an event, every fifth sends the
// oldest batch, as the sender does once the collector has taken it.
bool QueueStepRemoves(long step);
std::string QueueStepEvent(int cycle, long step);  // the event's JSON
constexpr size_t kQueueKillBatch = 8;

struct QueueKillOptions {
    std::filesystem::path writer;  // the queue_writer executable
    std::filesystem::path root;    // one data folder per lane is made in it
    int cycles = 500;              // in all, shared among the lanes
    int lanes = 4;
    unsigned seed = 1;
    int maxKillDelayUs = 200000;  // the kill lands at a random moment up to this after start
};

struct QueueKillResult {
    std::vector<std::string> faults;  // one line each
    long acknowledgedSteps = 0;       // pushes and removes the writers saw return
};

// Starts the writer, kills it with SIGKILL at a random moment and opens the queue again: it must
// open without being moved aside and hold exactly the events queued and not removed, each once
// and in order; only the step in flight at the kill may have happened or not.
QueueKillResult RunQueueKillCycles(const QueueKillOptions& options);

}  // namespace sdk::test
