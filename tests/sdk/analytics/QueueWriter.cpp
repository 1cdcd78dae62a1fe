// Queues and removes analytics events for ever, writing one line to stdout after each step has
// returned: "P" after a push, "R" and the removed events after a remove. Any log line means the
// queue met something it should not have: the writer stops with status 3.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "sdk/analytics/EventQueue.h"
#include "tests/sdk/analytics/QueueKillCycles.h"

namespace {

void Acknowledge(const std::string& line) {
    const std::string whole = line + "\n";
    if (write(STDOUT_FILENO, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size()))
        _exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: queue_writer DATA_DIR CYCLE\n";
        return 2;
    }
    engine::Log::AddSink([](const engine::LogLine&) { _exit(3); });
    const int cycle = std::atoi(argv[2]);
    auto queue = sdk::EventQueue::OpenIn(argv[1], 1000000);
    for (long step = 0;; ++step) {
        if (!sdk::test::QueueStepRemoves(step)) {
            queue->Push("session", "build", sdk::test::QueueStepEvent(cycle, step));
            Acknowledge("P");
            continue;
        }
        const auto batch = queue->OldestBatch(sdk::test::kQueueKillBatch);
        if (!batch.empty()) queue->Remove(batch.front().id, batch.back().id);
        std::string line = "R";
        for (const auto& event : batch) line += " " + event.json;
        Acknowledge(line);
    }
}
