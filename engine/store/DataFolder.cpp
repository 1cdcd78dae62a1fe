#include "engine/store/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    fs::path path(value);
    // Relative base folders are ignored, as the XDG rules ask.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

fs::path DefaultFolder() {
    if (auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME")) return *xdg / "longshot";
    if (auto home = AbsoluteFromEnvironment("HOME")) return *home / ".local" / "share" / "longshot";
    Log::Warning("Neither XDG_DATA_HOME nor HOME is set; using the folder longshot-data here");
    return fs::current_path() / "longshot-data";
}

}  // namespace

fs::path DataFolder::Resolve(const std::optional<fs::path>& override) {
    const fs::path folder = override ? *override : DefaultFolder();
    // A failure is reported by the store and the log file, which each say what it costs.
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace engine
