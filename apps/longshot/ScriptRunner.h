#pragma once
// Drives the game from a JSON Lines script, one step a line (README.md lists every form):
//   {"wait": 1.5}  {"frames": 10}  {"tap": "Canvas/Menu/BtnPlay"}  {"tap": "BtnPlay"}
//   {"tap": "BtnCloseAd", "optional": true}  {"tap_at": [0.5, 0.25]}  {"press": "Escape"}
//   {"hold": "LeftShift", "seconds": 2}  {"axis": "Horizontal", "value": 1, "seconds": 0.5}
//   {"look_at": "Boar_1"}  {"look_at": {"nearest": "Animal"}}
//   {"look_at": {"nearest": "Animal", "part": "Vitals", "walk_on": true}}
//   {"expect": {"scene": "1_LevelSelection"}, "within": 6}
//   {"expect": {"active": "Canvas/Popups/Pause"}}   (also "inactive")
//   {"expect": {"text": "targetCount", "equals": "0 / 5"}}   (or "starts_with")
//   {"expect": {"not": {"text": "m_ammoText", "starts_with": "0 /"}}}
//   {"expect": {"pref": "Level", "equals": 2}}
//   {"expect": {"log": "HandleInterstitialLoaded event received"}, "within": 3}
//   {"expect": {"no_log": "Ad request"}}   (no line so far holds the text)
//   {"expect": {"time_scale": 1, "fixed_delta_time": 0.02}}
//   {"repeat": [{"tap": "BtnNext"}], "times": 5, "until": {"active": "levelCompletePanel"}}
//   {"set_pref": "Level", "to": 15}
//   {"screenshot": "menu.png"}  {"quit": true}
// A refused or failed step prints "script line N:", the step and what was wrong or found.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace longshot {

// What a script needs from the running game. Steps the game cannot act on yet report why.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void Frame() = 0;  // one frame of the fixed script frame time
    virtual double frameTime() const = 0;
    // Each returns an empty string on success, else what went wrong.
    virtual std::string Tap(engine::GameObject& target) = 0;
    // A point in fractions of the screen from its bottom-left corner.
    virtual std::string TapAt(const engine::Vector2& fraction) = 0;
    virtual std::string Key(const std::string& key, bool down) = 0;
    virtual std::string Axis(const std::string& name, float value) = 0;
    virtual std::string Screenshot(const std::string& file) = 0;
    // The text of that UI text, or nothing with `problem` set.
    virtual std::optional<std::string> TextOf(engine::GameObject& target, std::string& problem) = 0;
    virtual bool quitRequested() const = 0;
};

// A hunter's hold and lead, walked from where the shots landed and how the target moves.
struct AimWalk {
    std::optional<engine::Vector3> landingTaken;  // the landing already taken into account
    float yaw = 0.0f, pitch = 0.0f;  // the hold: degrees added to the aim against drop and drift
    engine::ObjectId target{};       // the target followed for its lead
    engine::Vector3 seenAt{0.0f};    // where it was at the latest look
    std::optional<double> seenTime;  // game time of that look
};

// What the steps of one run act on.
struct ScriptContext {
    ScriptHost& host;
    const engine::LogCapture& log;
    bool quit = false;  // a quit step ran
    AimWalk walk;

    bool stopped() const { return quit || host.quitRequested(); }
};

// A parsed step, or expectation, ready to run: empty when it passed (or holds), else what was
// found instead.
using ScriptAction = std::function<std::string(ScriptContext&)>;

struct ScriptStep {
    int line = 0;
    std::string shown;  // the step as written, for failure lines
    ScriptAction run;
};

// One script line as a step, or nothing with `problem` naming what is wrong with it. Reads no
// game state, so any text may be given to it.
std::optional<ScriptAction> ParseScriptLine(std::string_view line, std::string& problem);

// Outside text made safe for a message line: control and non-ASCII bytes as \xNN, at most 200
// characters of it.
std::string Shown(std::string_view text);
std::string Quoted(std::string_view text);  // Shown, in double quotes

class ScriptRunner {
public:
    ScriptRunner(ScriptHost& host, const engine::LogCapture& log) : context_{host, log, false, {}} {}

    // Parses the whole script; false with `error` naming the line when a step is refused.
    bool Parse(const std::string& text, std::string& error);
    // Runs every step; 0 when the script runs through (or the game quits), 1 at the first failed
    // step.
    int Run();

private:
    ScriptContext context_;
    std::vector<ScriptStep> steps_;
};

}  // namespace longshot
