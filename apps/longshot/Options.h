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
    std::optional<std::filesystem::path> config;
    std::optional<uint32_t> seed;
    double dt = 1.0 / 60.0;
    std::optional<long> frames;
    std::string scene = "0_MainMenu";
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> screenshot;
    std::optional<long> benchFrames;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: one line naming the problem
    bool help = false;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace longshot
