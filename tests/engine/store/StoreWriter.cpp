// Saves key after key for ever, writing each step's number to stdout once its set has returned.
// Any log line means the store met something it should not have: the writer says it and stops.
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/engine/store/KillCycles.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: store_writer DATA_DIR CYCLE\n";
        return 2;
    }
    engine::Log::AddSink([](const engine::LogLine&) { _exit(3); });
    const int cycle = std::atoi(argv[2]);
    engine::PlayerPrefs::Open(argv[1]);
    for (long step = 0;; ++step) {
        engine::PlayerPrefs::SetString(engine::test::KillStepKey(step),
                                       engine::test::KillStepValue(cycle, step));
        if (write(STDOUT_FILENO, &step, sizeof step) != sizeof step) return 4;
    }
}
