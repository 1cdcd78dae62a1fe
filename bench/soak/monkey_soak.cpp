// Plays the game under the monkey for many sessions and counts crashes, sanitizer reports,
// hangs, softlocks and error lines, and each session's peak resident memory:
//   monkey_soak [SESSIONS [SECONDS [DT [LANES [FIRST_SEED]]]]]   (1000 sessions of 60 s at 0.1)
// Exits non-zero when any session crashed, hung, softlocked or drew a sanitizer report.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/apps/longshot/MonkeySessions.h"

// Arguments are positional, so setting a later one means giving all before it. Returns 0 when no
// fault was recorded, 1 when some were, and 2 when the run could not start.
int main(int argc, char** argv) {
    longshot::test::MonkeySessionOptions options;
    options.game = LONGSHOT_GAME;
    options.sessions = argc > 1 ? std::atoi(argv[1]) : 1000;
    options.seconds = argc > 2 ? std::atof(argv[2]) : 60;
    options.dt = argc > 3 ? std::atof(argv[3]) : 0.1;
    options.lanes = argc > 4 ? std::atoi(argv[4]) : 4;
    options.firstSeed = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
    // Text that is not a number parses as 0 and is turned away here for the first four arguments.
    // Writing !(x > 0) rather than x <= 0 also rejects NaN, which fails every comparison.
    if (options.sessions < 1 || !(options.seconds > 0) || !(options.dt > 0) || options.dt > 1 ||
        options.lanes < 1) {
        std::cerr << "usage: monkey_soak [SESSIONS [SECONDS [DT [LANES [FIRST_SEED]]]]]\n";
        return 2;
    }
    std::string root = (std::filesystem::temp_directory_path() / "monkey-soak-XXXXXX").string();
    // mkdtemp replaces the X's in place, so root holds the real folder name only after this call
    // and is handed to the options below it.
    if (!mkdtemp(root.data())) {
        std::cerr << "could not make a temporary folder\n";
        return 2;
    }
    options.root = root;
    const auto start = std::chrono::steady_clock::now();
    const auto result = longshot::test::RunMonkeySessions(options);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& fault : result.faults) std::cout << "fault: " << fault << '\n';
    for (const auto& [text, count] : result.errorTexts)
        std::cout << "error line (" << count << "x): " << text << '\n';
    std::cout << result.sessions << " sessions (" << result.runs << " runs) of " << options.seconds
              << " s at dt " << options.dt << ": " << result.gameSeconds << " s of game time in "
              << seconds << " s; " << result.crashes << " crashes, " << result.sanitizerReports
              << " sanitizer reports, " << result.hangs << " hangs, " << result.softlocks
              << " softlocks, " << result.errorLines << " error lines\n";
    // Without samples there is no median to index and back() would be undefined. The result is
    // const, so a copy is sorted.
    if (!result.peakKb.empty()) {
        std::vector<long> peaks = result.peakKb;
        std::sort(peaks.begin(), peaks.end());
        const auto mib = [](long kb) { return static_cast<double>(kb) / 1024.0; };
        // Both indexes stay below the size for any non-empty list. With 1000 peaks they are 500
        // and 990; with a single peak both are 0.
        std::cout << "peak resident memory per session: median " << mib(peaks[peaks.size() / 2])
                  << " MiB, 99th percentile " << mib(peaks[peaks.size() * 99 / 100])
                  << " MiB, largest " << mib(peaks.back()) << " MiB\n";
    }
    // Only the fault list decides the exit code and the clean-up; the error line count is printed
    // but not consulted here. After a fault the folders stay on disk for study.
    const bool clean = result.faults.empty();
    if (clean)
        std::filesystem::remove_all(root);
    else
        std::cout << "session folders kept in " << root << '\n';
    return clean ? 0 : 1;
}
