// Kills a saved-keys writer at random moments, 5,000 times by default, checking the file after
// each kill: store_kill_soak [CYCLES [LANES [SEED]]]. Exits non-zero on the first faults found.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/engine/store/KillCycles.h"

int main(int argc, char** argv) {
    engine::test::KillCycleOptions options;
    options.writer = STORE_WRITER_PATH;
    options.cycles = argc > 1 ? std::atoi(argv[1]) : 5000;
    options.lanes = argc > 2 ? std::atoi(argv[2]) : 6;
    options.seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
    std::string root = (std::filesystem::temp_directory_path() / "store-kill-soak-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::cerr << "could not make a temporary folder\n";
        return 2;
    }
    options.root = root;
    const auto start = std::chrono::steady_clock::now();
    const auto result = engine::test::RunKillCycles(options);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& fault : result.faults) std::cout << fault << '\n';
    std::cout << options.cycles << " kill cycles in " << seconds << " s, "
              << result.acknowledgedSets << " acknowledged sets, " << result.faults.size()
              << " faults\n";
    std::filesystem::remove_all(root);
    return result.faults.empty() ? 0 : 1;
}
