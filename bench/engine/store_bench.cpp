#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/PlayerPrefs.h"

namespace {

// One saved-key write, as the game does when a level is won or a setting flips. The store
// lives under TMPDIR, so point that at the disk to be measured.
void BM_SavedKeyWrite(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("could not make a temporary folder");
        return;
    }
    engine::PlayerPrefs::Open(dir);
    int value = 0;
    for (auto _ : state) engine::PlayerPrefs::SetInt("Level", ++value);
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavedKeyWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
