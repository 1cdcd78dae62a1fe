#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine::test {

// What the writer saves at each step: steps go round a small set of keys, and the values vary in
// length so that sets spill into overflow pages and the log reaches checkpoints.
std::string KillStepKey(long step);
std::string KillStepValue(int cycle, long step);

struct KillCycleOptions {
    std::filesystem::path writer;  // the store_writer executable
    std::filesystem::path root;    // one data folder per lane is made in it
    int cycles = 300;              // in all, shared among the lanes
    int lanes = 4;                 // cycles run side by side, each lane in its own folder
    unsigned seed = 1;
    int maxKillDelayUs = 250000;  // the kill lands at a random moment up to this after start
};

struct KillCycleResult {
    std::vector<std::string> faults;  // one line each
    long acknowledgedSets = 0;        // sets the writers saw return, over every cycle
};

// Starts the writer, kills it with SIGKILL at a random moment, and reopens the file: it must pass
// an integrity check with every key at its old or its new value.
KillCycleResult RunKillCycles(const KillCycleOptions& options);

}  // namespace engine::test
