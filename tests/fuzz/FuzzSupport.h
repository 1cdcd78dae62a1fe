#pragma once
// What every fuzz target shares: a quiet log and a scratch folder for inputs that must be files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzing {

// Silences the stderr echo of the log once: millions of error lines would swamp the run.
void QuietLog();
// A folder of this process for scratch files, made on first use and removed at exit.
const std::filesystem::path& ScratchDir();
// Writes `bytes` to `relative` below ScratchDir() and returns the full path.
std::filesystem::path WriteScratch(const std::filesystem::path& relative, std::string_view bytes);

}  // namespace fuzzing
