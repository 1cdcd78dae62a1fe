#include "engine/core/Config.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {
nlohmann::json& Settings() {
    static nlohmann::json* s = new nlohmann::json(nlohmann::json::object());
    return *s;
}
}  // namespace

bool Config::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("Config file " + file.string() + " cannot be read");
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Config file " + file.string() +
                   " is not a JSON object; its settings are ignored");
        return false;
    }
    Settings() = std::move(doc);
    return true;
}

void Config::Set(nlohmann::json settings) {
    Settings() = std::move(settings);
}

const nlohmann::json& Config::All() {
    return Settings();
}

const nlohmann::json* Config::Find(std::string_view key) {
    const nlohmann::json* node = &Settings();
    while (!key.empty()) {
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
    const auto* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

double Config::Number(std::string_view key, double fallback) {
    const auto* v = Find(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool Config::Bool(std::string_view key, bool fallback) {
    const auto* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace engine
