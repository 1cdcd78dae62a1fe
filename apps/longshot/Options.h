#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace longshot {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool offline = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> cacheDir;  // default: the data folder's cache/
    std::optional<std::filesystem::path> config;
    std::optional<uint32_t> seed;
    double dt = 1.0 / 60.0;
    std::optional<long> frames;
    std::string scene = "0_MainMenu";
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> screenshot;
    std::optional<long> benchFrames;
    std::optional<double> monkey;  // seconds of game time to play at random
    int windowWidth = 1280;        // --window WxH
    int windowHeight = 720;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: one line naming the problem
    bool help = false;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// Reads the whole file given to `option`; empty when it was read, else one line naming the
// problem (missing, not a regular file, unreadable).
std::string ReadInputFile(const std::string& option, const std::filesystem::path& path,
                          std::string& text);
// The --config and --script files are readable regular files; else the first problem.
std::string CheckInputFiles(const Options& options);
const char* Usage();

}  // namespace longshot
