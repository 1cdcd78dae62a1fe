#pragma once
// Drives the game from a JSON Lines script, one step a line:
//   {"wait": 1.5}  {"frames": 10}  {"tap": "Canvas/Menu/PlayButton"}  {"press": "Escape"}
//   {"hold": "LeftShift", "seconds": 2}  {"axis": "Horizontal", "value": 1, "seconds": 0.5}
//   {"look_at": "Levels/Level3/Animals/Boar_1"}
//   {"expect": {"scene": "1_LevelSelection"}, "within": 6}
//   {"expect": {"active": "Canvas/Popups/Pause"}}   (also "inactive")
//   {"expect": {"text": "Canvas/HUD/Target", "equals": "0 / 5"}}
//   {"expect": {"pref": "Level", "equals": 2}}
//   {"expect": {"log": "HandleInterstitialLoaded event received"}, "within": 3}
//   {"screenshot": "menu.png"}  {"quit": true}
// A failed step prints its line number, the step and what was found.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace longshot {

// What a script needs from the running game. Steps the game cannot act on yet report why.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void Frame() = 0;  // one frame of the fixed script frame time
    virtual double frameTime() const = 0;
    // Each returns an empty string on success, else what went wrong.
    virtual std::string Tap(const std::string& path) = 0;
    virtual std::string Key(const std::string& key, bool down) = 0;
    virtual std::string Axis(const std::string& name, float value) = 0;
    virtual std::string LookAt(const std::string& path) = 0;
    virtual std::string Screenshot(const std::string& file) = 0;
    // The text of the UI text at that path, or nothing with `problem` set.
    virtual std::optional<std::string> TextAt(const std::string& path, std::string& problem) = 0;
    virtual bool quitRequested() const = 0;
};

struct ScriptStep {
    int line = 0;
    nlohmann::json step;
};

class ScriptRunner {
public:
    ScriptRunner(ScriptHost& host, const engine::LogCapture& log) : host_(host), log_(log) {}

    // Parses the whole script; false with `error` naming the line when a step is malformed.
    bool Parse(const std::string& text, std::string& error);
    // Runs every step; 0 when the script runs through, 1 at the first failed step.
    int Run();

private:
    // Empty when the step passed, else the failure message.
    std::string RunStep(const nlohmann::json& step);
    std::string Expect(const nlohmann::json& expectation, double within);
    // Empty when the expectation holds now, else what was found.
    std::string Check(const nlohmann::json& expectation);
    void RunSeconds(double seconds);
    bool quit_ = false;

    ScriptHost& host_;
    const engine::LogCapture& log_;
    std::vector<ScriptStep> steps_;
};

}  // namespace longshot
