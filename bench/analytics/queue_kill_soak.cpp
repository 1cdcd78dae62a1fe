// Kills an analytics queue writer at random moments, 5,000 times by default, checking the queue
// after each kill: queue_kill_soak [CYCLES [LANES [SEED]]]. Exits non-zero on the first faults.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/sdk/analytics/QueueKillCycles.h"

int main(int argc, char** argv) {
    sdk::test::QueueKillOptions options;
    options.writer = QUEUE_WRITER_PATH;
    // atoi gives 0 for text that is not a number, so such a cycle or lane count ends in the usage
    // message below, while such a seed just becomes 0.
    options.cycles = argc > 1 ? std::atoi(argv[1]) : 5000;
    options.lanes = argc > 2 ? std::atoi(argv[2]) : 4;
    options.seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
    if (options.cycles < 1 || options.lanes < 1) {
        std::cerr << "usage: queue_kill_soak [CYCLES [LANES [SEED]]]\n";
        return 2;
    }
    // mkdtemp overwrites the six X characters in place, so this must be a writable string, and it
    // names the real folder only after the call.
    std::string root = (std::filesystem::temp_directory_path() / "queue-kill-soak-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::cerr << "could not make a temporary folder\n";
        return 2;
    }
    options.root = root;
    const auto start = std::chrono::steady_clock::now();
    const auto result = sdk::test::RunQueueKillCycles(options);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& fault : result.faults) std::cout << fault << '\n';
    std::cout << options.cycles << " kill cycles in " << seconds << " s, "
              << result.acknowledgedSteps << " acknowledged steps, " << result.faults.size()
              << " faults\n";
    // Runs with or without faults, so the folder does not outlast a failed run; the faults printed
    // above are its record.
    std::filesystem::remove_all(root);
    return result.faults.empty() ? 0 : 1;
}
