/*
 * Keeps each fuzz process to its own temporary folder and its log off stderr. Both are set up
 * once, through function-local statics, however often a target calls in.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

namespace fuzzing {

void QuietLog() {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
}

const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        // The process id keeps fuzzers running side by side out of each other's files.
        auto d = std::filesystem::temp_directory_path() /
                 ("longshot_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return d;
    }();
    return dir;
}

std::filesystem::path WriteScratch(const std::filesystem::path& relative, std::string_view bytes) {
    const auto path = ScratchDir() / relative;
    // The relative path may name subfolders, as fuzz/Scene.json does.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace fuzzing
