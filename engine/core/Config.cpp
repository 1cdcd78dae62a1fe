/*
 * Holds one process-wide JSON tree of settings and looks values up by dotted path. The typed
 * getters share Checked, which asks Find for the node and gives the fallback when the node is
 * missing or the reader throws FieldError. Load and Set replace the whole tree and do not merge,
 * and Load does so after the new text has parsed to an object.
 */
#include "engine/core/Config.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Settings {
    nlohmann::json values = nlohmann::json::object();
    std::string source = "config";  // the file they came from, for messages
};

Settings& S() {
    // Never deleted, so settings can still be read while other statics are destroyed at exit.
    static Settings* s = new Settings;
    return *s;
}

// A value of the wrong kind gives the fallback and a line naming the file and the key.
template <class T, class Reader>
T Checked(std::string_view key, T fallback, Reader read) {
    const nlohmann::json* v = Config::Find(key);
    if (!v) return fallback;
    try {
        return read(*v);
    } catch (const FieldError& e) {
        Log::Error(S().source + ": " + std::string(key) + ": " + e.what());
        return fallback;
    }
}

}  // namespace

bool Config::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Config file " + file.string() + " cannot be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto doc = ParseJson(text.str(), file.string());
    if (!doc || !doc->is_object()) {
        Log::Error("Config file " + file.string() +
                   " is not a JSON object; its settings are ignored");
        return false;
    }
    S().values = std::move(*doc);
    S().source = file.string();
    return true;
}

void Config::Set(nlohmann::json settings) {
    S().values = std::move(settings);
    S().source = "config";
}

const nlohmann::json& Config::All() {
    return S().values;
}

// The result points into the stored tree, so do not keep it across a Load or Set. An empty key
// gives the root.
const nlohmann::json* Config::Find(std::string_view key) {
    const nlohmann::json* node = &S().values;
    while (!key.empty()) {
        // For "ads.bannerId" the first pass steps into "ads" and leaves "bannerId"; the second
        // finds no dot, takes the rest as the part and empties the key, which ends the loop.
        const size_t dot = key.find('.');
        const std::string part(key.substr(0, dot));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        key = dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
    }
    return node;
}

std::string Config::String(std::string_view key, const std::string& fallback) {
    return Checked(key, fallback, [](const nlohmann::json& v) { return JsonString(v); });
}

double Config::Number(std::string_view key, double fallback) {
    return Checked(key, fallback, [](const nlohmann::json& v) { return JsonNumber(v); });
}

bool Config::Bool(std::string_view key, bool fallback) {
    return Checked(key, fallback, [](const nlohmann::json& v) { return JsonBool(v); });
}

}  // namespace engine
