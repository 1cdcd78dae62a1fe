#include "apps/longshot/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/store/PlayerPrefs.h"

namespace longshot {
namespace {

using nlohmann::json;

const char* const kStepKinds[] = {"wait", "frames",  "tap",    "press",      "hold",
                                  "axis", "look_at", "expect", "screenshot", "quit"};

std::string Validate(const json& s) {
    if (!s.is_object()) return "a step must be a JSON object";
    std::string kind;
    for (const char* k : kStepKinds)
        if (s.contains(k)) {
            if (!kind.empty())
                return "a step has one action, not \"" + kind + "\" and \"" + k + "\"";
            kind = k;
        }
    if (kind.empty()) return "unknown step";
    const json& v = s[kind];
    if ((kind == "wait") && !(v.is_number() && v.get<double>() >= 0))
        return "\"wait\" needs seconds";
    if (kind == "frames" && !(v.is_number_integer() && v.get<long>() >= 0))
        return "\"frames\" needs a count";
    if ((kind == "tap" || kind == "press" || kind == "look_at" || kind == "screenshot") &&
        !v.is_string())
        return "\"" + kind + "\" needs a string";
    if (kind == "hold" && !(v.is_string() && s.value("seconds", -1.0) >= 0))
        return "\"hold\" needs a key and \"seconds\"";
    if (kind == "axis" && !(v.is_string() && s.contains("value") && s["value"].is_number() &&
                            s.value("seconds", -1.0) >= 0))
        return "\"axis\" needs a name, \"value\" and \"seconds\"";
    if (kind == "expect") {
        if (!v.is_object()) return "\"expect\" needs an object";
        const bool known = v.contains("scene") || v.contains("active") || v.contains("inactive") ||
                           v.contains("text") || v.contains("pref") || v.contains("log");
        if (!known) return "unknown expectation";
        if ((v.contains("text") || v.contains("pref")) && !v.contains("equals"))
            return "\"text\" and \"pref\" need \"equals\"";
        if (s.contains("within") && !s["within"].is_number()) return "\"within\" needs seconds";
    }
    return {};
}

engine::GameObject* FindIncludingInactive(const std::string& path) {
    if (auto* go = engine::SceneManager::GetActiveScene().FindPath(path)) return go;
    return engine::SceneManager::PersistentScene().FindPath(path);
}

std::string Quote(const std::string& s) {
    return json(s).dump();
}

}  // namespace

bool ScriptRunner::Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json step = json::parse(line, nullptr, false);
        const std::string problem = step.is_discarded() ? "not valid JSON" : Validate(step);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + line + ": " + problem;
            return false;
        }
        steps_.push_back({number, std::move(step)});
    }
    return true;
}

int ScriptRunner::Run() {
    for (const ScriptStep& s : steps_) {
        const std::string failure = RunStep(s.step);
        if (!failure.empty()) {
            std::fprintf(stderr, "script line %d: %s: %s\n", s.line, s.step.dump().c_str(),
                         failure.c_str());
            return 1;
        }
        if (quit_ || host_.quitRequested()) break;
    }
    return 0;
}

void ScriptRunner::RunSeconds(double seconds) {
    const long frames = std::lround(seconds / host_.frameTime());
    for (long i = 0; i < frames && !host_.quitRequested(); ++i) host_.Frame();
}

std::string ScriptRunner::RunStep(const json& s) {
    if (s.contains("wait")) {
        RunSeconds(s["wait"].get<double>());
    } else if (s.contains("frames")) {
        for (long i = 0, n = s["frames"].get<long>(); i < n && !host_.quitRequested(); ++i)
            host_.Frame();
    } else if (s.contains("tap")) {
        if (auto e = host_.Tap(s["tap"].get<std::string>()); !e.empty()) return e;
        host_.Frame();
    } else if (s.contains("press")) {
        const auto key = s["press"].get<std::string>();
        if (auto e = host_.Key(key, true); !e.empty()) return e;
        host_.Frame();
        host_.Key(key, false);
        host_.Frame();
    } else if (s.contains("hold")) {
        const auto key = s["hold"].get<std::string>();
        if (auto e = host_.Key(key, true); !e.empty()) return e;
        RunSeconds(s["seconds"].get<double>());
        host_.Key(key, false);
        host_.Frame();
    } else if (s.contains("axis")) {
        const auto name = s["axis"].get<std::string>();
        if (auto e = host_.Axis(name, s["value"].get<float>()); !e.empty()) return e;
        RunSeconds(s["seconds"].get<double>());
        host_.Axis(name, 0);
    } else if (s.contains("look_at")) {
        if (auto e = host_.LookAt(s["look_at"].get<std::string>()); !e.empty()) return e;
        host_.Frame();
    } else if (s.contains("expect")) {
        return Expect(s["expect"], s.value("within", 0.0));
    } else if (s.contains("screenshot")) {
        return host_.Screenshot(s["screenshot"].get<std::string>());
    } else if (s.contains("quit")) {
        quit_ = true;
    }
    return {};
}

std::string ScriptRunner::Expect(const json& expectation, double within) {
    std::string found = Check(expectation);
    const long frames = std::lround(within / host_.frameTime());
    for (long i = 0; i < frames && !found.empty() && !host_.quitRequested(); ++i) {
        host_.Frame();
        found = Check(expectation);
    }
    return found;
}

std::string ScriptRunner::Check(const json& e) {
    if (e.contains("scene")) {
        const std::string& name = engine::SceneManager::GetActiveScene().name();
        return name == e["scene"].get<std::string>() ? "" : "found scene " + Quote(name);
    }
    if (e.contains("active") || e.contains("inactive")) {
        const bool wantActive = e.contains("active");
        const std::string path = e[wantActive ? "active" : "inactive"].get<std::string>();
        engine::GameObject* go = FindIncludingInactive(path);
        if (!go) return "found no object at " + Quote(path);
        if (go->activeInHierarchy() == wantActive) return {};
        return std::string("found it ") + (wantActive ? "inactive" : "active");
    }
    if (e.contains("text")) {
        std::string problem;
        auto text = host_.TextAt(e["text"].get<std::string>(), problem);
        if (!text) return problem;
        const std::string want =
            e["equals"].is_string() ? e["equals"].get<std::string>() : e["equals"].dump();
        return *text == want ? "" : "found text " + Quote(*text);
    }
    if (e.contains("pref")) {
        const std::string key = e["pref"].get<std::string>();
        const json& want = e["equals"];
        if (!engine::PlayerPrefs::HasKey(key)) return "found no saved key " + Quote(key);
        if (want.is_number_integer()) {
            const int v = engine::PlayerPrefs::GetInt(key);
            return v == want.get<int>() ? "" : "found " + std::to_string(v);
        }
        if (want.is_number()) {
            const float v = engine::PlayerPrefs::GetFloat(key);
            return v == want.get<float>() ? "" : "found " + std::to_string(v);
        }
        const std::string v = engine::PlayerPrefs::GetString(key);
        return v == want.get<std::string>() ? "" : "found " + Quote(v);
    }
    const std::string fragment = e["log"].get<std::string>();
    if (log_.Contains(fragment)) return {};
    const auto lines = log_.Lines();
    return lines.empty() ? "found no log lines"
                         : "not in the log; last line " + Quote(lines.back().text);
}

}  // namespace longshot
