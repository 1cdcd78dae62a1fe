#pragma once
// Runs the game as separate processes under the monkey and sorts out what went wrong: crashes,
// sanitizer reports, softlocks and error lines. A session that the monkey ends by quitting the
// game is started again in the same data folder for the time it had left.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace longshot::test {

struct MonkeySessionOptions {
    std::filesystem::path game;  // the longshot executable
    std::filesystem::path root;  // a data folder per session is made in it
    int sessions = 4;
    int lanes = 4;        // sessions run side by side
    double seconds = 60;  // game time per session
    double dt = 0.05;
    unsigned firstSeed = 1;      // session i plays with seed firstSeed + i
    int wallLimitSeconds = 600;  // a process still running after this is killed: a hang
};

struct MonkeySessionResult {
    int sessions = 0;
    int runs = 0;  // processes started: sessions plus restarts after a quit
    int crashes = 0;
    int sanitizerReports = 0;
    int softlocks = 0;
    int hangs = 0;
    long errorLines = 0;
    double gameSeconds = 0;
    std::vector<long> peakKb;  // each session's largest resident set of any of its runs, in KiB
    std::vector<std::string> faults;        // one line each, with the seed that replays it
    std::map<std::string, int> errorTexts;  // each distinct error line and how often
};

MonkeySessionResult RunMonkeySessions(const MonkeySessionOptions& options);

}  // namespace longshot::test
