#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsLibrary.h"

namespace {

// A queue on disk under TMPDIR, as in the game (point TMPDIR at the disk to be measured), with
// no collector so nothing is sent while measuring.
class QueueOnDisk {
public:
    QueueOnDisk()
        : dir_((std::filesystem::temp_directory_path() / "analytics-bench-XXXXXX").string()) {
        if (!mkdtemp(dir_.data())) dir_.clear();
        engine::Log::SetEchoToStderr(false);
    }
    ~QueueOnDisk() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool ok() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// One design event queued on the main thread: what a button tap or a level start costs.
void BM_QueueOneEvent(benchmark::State& state) {
    QueueOnDisk disk;
    if (!disk.ok()) return state.SkipWithError("could not make a temporary folder");
    sdk::AnalyticsLibrary analytics(disk.dir(), sdk::AnalyticsSettings{});
    for (auto _ : state) analytics.AddDesignEvent("MainMenu:RateUs:1", 1);
}
BENCHMARK(BM_QueueOneEvent)->Unit(benchmark::kMicrosecond);

// 10,000 events queued back to back (the goal: under a second), the queue capped at 10,000.
void BM_Queue10000Events(benchmark::State& state) {
    QueueOnDisk disk;
    if (!disk.ok()) return state.SkipWithError("could not make a temporary folder");
    sdk::AnalyticsLibrary analytics(disk.dir(), sdk::AnalyticsSettings{});
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            analytics.AddProgressionEvent(sdk::ProgressionStatus::Start, "GamePlay", "Level", "",
                                          i % 15 + 1);
}
BENCHMARK(BM_Queue10000Events)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
