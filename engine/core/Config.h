#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Settings that do not come with the scenes (ad unit ids, addresses, switches), read from a JSON
// file. Keys are dotted paths ("ads.bannerId"); a missing key gives the fallback, and so does a
// mistyped one, with an error line naming the file and the key.
class Config {
public:
    // False, with a log line naming the file and the problem, when it cannot be read; the
    // settings loaded before stay.
    static bool Load(const std::filesystem::path& file);
    static void Set(nlohmann::json settings);
    static const nlohmann::json& All();

    static std::string String(std::string_view key, const std::string& fallback = "");
    static double Number(std::string_view key, double fallback = 0);
    static bool Bool(std::string_view key, bool fallback = false);
    static const nlohmann::json* Find(std::string_view key);
};

}  // namespace engine
