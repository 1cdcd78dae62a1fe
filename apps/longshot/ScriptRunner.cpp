/*
 * Reads a script of one JSON object per line, checks it, and plays it against a game host frame by
 * frame. Parsing goes from ScriptRunner::Parse through ParseScriptLine to ParseStep, which picks a
 * parser from a table by the key the object contains. That parser validates the object and returns
 * a closure holding copies of the values it needs. Run calls the closures in order, and an empty
 * string from one means success while other text is the failure to print. The steps share one
 * ScriptContext, which carries the host, the log, the quit flag and the aiming memory from step to
 * step. Parse has to come before Run, which plays only what Parse has stored.
 */
#include "apps/longshot/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/longshot/ScriptTargets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider.h"
#include "engine/platform/ViewAim.h"
#include "engine/store/PlayerPrefs.h"

namespace longshot {
namespace {

using nlohmann::json;
using Keys = std::initializer_list<std::string_view>;

constexpr size_t kShownLength = 200;
// The refusal texts below spell this limit out as 86400, so they have to change along with it.
constexpr double kMaxSeconds = 86400.0;  // a day
constexpr long kMaxFrames = 5'184'000;   // a day at 60 frames a second
constexpr long kMaxRounds = 10'000;
// Counts repeats inside repeats: the outermost is parsed at nesting 0, so levels 0 to 3 pass and a
// fifth one inside them is refused.
constexpr int kMaxNesting = 4;
// ParseAxis compares names exactly, case and space included, and its refusal text lists the same
// four names.
constexpr const char* kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
constexpr const char* kNoRig = "looking needs the player rig, which this scene does not have";

// The first problem found while reading a step wins.
bool Refuse(std::string& problem, const std::string& text) {
    // Outer callers often add a vaguer text after an inner one has failed. Keeping the first text
    // lets the precise reason reach the user.
    if (problem.empty()) problem = text;
    return false;
}

// The same as Refuse for parsers that return an optional: the nullopt converts to whichever
// optional type the caller returns.
std::nullopt_t Refused(std::string& problem, const std::string& text) {
    Refuse(problem, text);
    return std::nullopt;
}

// For key names that come from this code's own literals and tables, so nothing is escaped or cut.
// Text taken from the script goes through Quoted instead.
std::string Key(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// A misspelt key would otherwise be ignored and the step do something else than meant.
bool OnlyKeys(const json& object, Keys keys, std::string& problem) {
    for (const auto& item : object.items())
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
            return Refuse(problem, "unknown key " + Quoted(item.key()));
    return true;
}

// A non-empty string without control characters.
bool IsName(const json& value) {
    // Bytes from 0x80 up pass, so names in UTF-8 are accepted. The cast to unsigned matters: with
    // a signed char those bytes would be negative and count as below 0x20.
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Both ends are included, and an integer such as 1 is as good as 1.0.
bool IsNumberIn(const json& value, double low, double high) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    return v >= low && v <= high;
}

bool IsCountIn(const json& value, long low, long high) {
    if (!value.is_number_integer()) return false;
    // The library stores a non-negative integer as unsigned. Reading a huge one as int64_t could
    // wrap to a negative number, so it is compared unsigned. The upper bound is cast too, which
    // requires `high` not to be negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        return (low <= 0 || v >= static_cast<uint64_t>(low)) && v <= static_cast<uint64_t>(high);
    }
    const auto v = value.get<int64_t>();
    return v >= low && v <= high;
}

// False for a missing key, a value that is no number and one out of range alike. `seconds` is then
// left untouched, and the caller words the refusal.
bool ReadSeconds(const json& step, const char* key, double& seconds) {
    const auto it = step.find(key);
    if (it == step.end() || !IsNumberIn(*it, 0.0, kMaxSeconds)) return false;
    seconds = it->get<double>();
    return true;
}

// Rounds to the nearest whole frame: at 1/60 s a frame, 0.5 s gives 30 frames, 0.01 s (0.6 of a
// frame) gives 1 and 0.005 s (0.3) gives none.
long FramesIn(const ScriptContext& c, double seconds) {
    return static_cast<long>(std::min(std::round(seconds / c.host.frameTime()), 1e15));
}

// Asks stopped() before each frame, so a long wait ends early and a context already stopped runs
// no frame.
void RunFrames(ScriptContext& c, long frames) {
    for (long i = 0; i < frames && !c.stopped(); ++i) c.host.Frame();
}

// Dumps on one line with non-ASCII characters escaped. The replace handler matters because the
// default one throws on invalid UTF-8. Keys come out in alphabetical order, not in the order of
// the script.
std::string ShownStep(const json& step) {
    return Shown(step.dump(-1, ' ', true, json::error_handler_t::replace));
}

// ---- expectations ------------------------------------------------------------------------------

using ExpectationParser = std::optional<ScriptAction> (*)(const json&, std::string&);

std::optional<ScriptAction> ParseScene(const json& e, std::string& problem) {
    if (!OnlyKeys(e, {"scene"}, problem)) return std::nullopt;
    if (!IsName(e["scene"])) return Refused(problem, "\"scene\" needs a scene name");
    // The name is copied into the closure because the parsed JSON is gone by the time the step
    // runs. The other parsers capture their values for the same reason.
    return [want = e["scene"].get<std::string>()](ScriptContext&) -> std::string {
        const std::string& name = engine::SceneManager::GetActiveScene().name();
        return name == want ? "" : "found scene " + Quoted(name);
    };
}

std::optional<ScriptAction> ParseActivity(const json& e, const char* kind, bool wantActive,
                                          std::string& problem) {
    if (!OnlyKeys(e, {kind}, problem)) return std::nullopt;
    if (!IsName(e[kind])) return Refused(problem, Key(kind) + " needs an object path or name");
    return [target = e[kind].get<std::string>(), wantActive](ScriptContext&) {
        return ScriptTargets::CheckActive(target, wantActive);
    };
}

std::optional<ScriptAction> ParseActive(const json& e, std::string& problem) {
    return ParseActivity(e, "active", true, problem);
}

std::optional<ScriptAction> ParseInactive(const json& e, std::string& problem) {
    return ParseActivity(e, "inactive", false, problem);
}

std::optional<ScriptAction> ParseText(const json& e, std::string& problem) {
    if (!OnlyKeys(e, {"text", "equals", "starts_with"}, problem)) return std::nullopt;
    if (!IsName(e["text"])) return Refused(problem, "\"text\" needs an object path or name");
    const bool whole = e.contains("equals");
    // The two flags are equal when both keys are given and when neither is, so this one test
    // refuses both cases.
    if (whole == e.contains("starts_with"))
        return Refused(problem, "\"text\" needs \"equals\" or \"starts_with\"");
    const json& want = whole ? e["equals"] : e["starts_with"];
    // A bare number is allowed for "equals" only. It is compared as text in its JSON spelling, so
    // 3 matches the label "3" and 2.50 is looked for as "2.5".
    if (!want.is_string() && !(whole && want.is_number()))
        return Refused(problem, Key(whole ? "equals" : "starts_with") + " of \"text\" needs a string");
    const std::string wanted = want.is_string() ? want.get<std::string>() : want.dump();
    return [target = e["text"].get<std::string>(), wanted, whole](ScriptContext& c) -> std::string {
        // A string of its own for the run. The parser's `problem` belongs to a call that has long
        // returned.
        std::string problem;
        engine::GameObject* object = ScriptTargets::FindActive(target, problem);
        if (!object) return problem;
        const auto text = c.host.TextOf(*object, problem);
        if (!text) return problem;
        const bool holds = whole ? *text == wanted : text->starts_with(wanted);
        return holds ? "" : "found text " + Quoted(*text);
    };
}

// A string, a 32-bit integer or a finite float: what a saved key holds.
bool IsPrefValue(const json& value) {
    if (value.is_string()) return true;
    // An integer is judged by the int range alone: 3000000000 is refused here and does not fall
    // through to the float test.
    if (value.is_number_integer())
        return IsCountIn(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return value.is_number() &&
           IsNumberIn(value, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

std::optional<ScriptAction> ParsePref(const json& e, std::string& problem) {
    if (!OnlyKeys(e, {"pref", "equals"}, problem)) return std::nullopt;
    if (!IsName(e["pref"])) return Refused(problem, "\"pref\" needs a key name");
    if (!e.contains("equals")) return Refused(problem, "\"text\" and \"pref\" need \"equals\"");
    const json& want = e["equals"];
    if (!IsPrefValue(want))
        return Refused(problem,
                       "\"equals\" of \"pref\" needs a string or a number a saved key can hold");
    return [key = e["pref"].get<std::string>(), want](ScriptContext&) -> std::string {
        // Asked first so that a key never saved is reported as missing instead of as some value
        // that differs.
        if (!engine::PlayerPrefs::HasKey(key)) return "found no saved key " + Quoted(key);
        // The JSON spelling picks the type to read: 5 is read as an int and 5.0 as a float.
        // ParseSetPref chooses by the same rule, so a key should be spelt the same way in both
        // places. The integer test must come first, since is_number() is also true for integers.
        if (want.is_number_integer()) {
            const int v = engine::PlayerPrefs::GetInt(key);
            return v == want.get<int>() ? "" : "found " + std::to_string(v);
        }
        if (want.is_number()) {
            const float v = engine::PlayerPrefs::GetFloat(key);
            // The wanted double is narrowed to float before the comparison, as ParseSetPref does
            // when saving, so a value such as 0.1 can match exactly.
            return v == want.get<float>() ? "" : "found " + std::to_string(v);
        }
        const std::string v = engine::PlayerPrefs::GetString(key);
        return v == want.get<std::string>() ? "" : "found " + Quoted(v);
    };
}

std::optional<ScriptAction> ParseLog(const json& e, std::string& problem) {
    if (!OnlyKeys(e, {"log"}, problem)) return std::nullopt;
    if (!IsName(e["log"])) return Refused(problem, "\"log\" needs text");
    return [fragment = e["log"].get<std::string>()](ScriptContext& c) -> std::string {
        if (c.log.Contains(fragment)) return {};
        const auto lines = c.log.Lines();
        // Quotes the last line only, as a hint of how far the game got before the expectation
        // failed.
        return lines.empty() ? "found no log lines"
                             : "not in the log; last line " + Quoted(lines.back().text);
    };
}

std::optional<ScriptAction> ParseNoLog(const json& e, std::string& problem) {
    if (!OnlyKeys(e, {"no_log"}, problem)) return std::nullopt;
    if (!IsName(e["no_log"])) return Refused(problem, "\"no_log\" needs text");
    return [fragment = e["no_log"].get<std::string>()](ScriptContext& c) -> std::string {
        for (const engine::LogLine& line : c.log.Lines())
            if (line.text.find(fragment) != std::string::npos)
                return "found the log line " + Quoted(line.text);
        return {};
    };
}

// Bullet time slows the clock and shortens the physics step; both must come back.
std::optional<ScriptAction> ParseTime(const json& e, std::string& problem) {
    if (!OnlyKeys(e, {"time_scale", "fixed_delta_time"}, problem)) return std::nullopt;
    if (!IsNumberIn(e["time_scale"], 0.0, 100.0))
        return Refused(problem, "\"time_scale\" needs a number from 0 to 100");
    if (e.contains("fixed_delta_time") && !IsNumberIn(e["fixed_delta_time"], 1e-6, 1.0))
        return Refused(problem, "\"fixed_delta_time\" needs seconds from 0.000001 to 1");
    const float scale = e["time_scale"].get<float>();
    // Without "fixed_delta_time" only the scale is compared, though a failure still reports both
    // values.
    const std::optional<float> step = e.contains("fixed_delta_time")
                                          ? std::optional(e["fixed_delta_time"].get<float>())
                                          : std::nullopt;
    return [scale, step](ScriptContext&) -> std::string {
        const float nowScale = engine::Time::timeScale();
        const float nowStep = engine::Time::fixedDeltaTime();
        if (std::abs(nowScale - scale) <= 1e-6f && (!step || std::abs(nowStep - *step) <= 1e-7f))
            return {};
        return "found time scale " + std::to_string(nowScale) + " and fixed step " +
               std::to_string(nowStep);
    };
}

std::optional<ScriptAction> ParseExpectation(const json& e, std::string& problem);

// Holds while the expectation inside does not: a repeat's "until" made "unless".
std::optional<ScriptAction> ParseNot(const json& e, std::string& problem) {
    if (!OnlyKeys(e, {"not"}, problem)) return std::nullopt;
    // No other expectation contains an expectation, so refusing "not" directly inside "not" also
    // keeps this recursion to a single extra level.
    if (e["not"].is_object() && e["not"].contains("not"))
        return Refused(problem, "\"not\" of \"not\" says nothing");
    auto inner = ParseExpectation(e["not"], problem);
    if (!inner) return std::nullopt;
    return [inner = std::move(*inner), shown = ShownStep(e["not"])](ScriptContext& c) {
        // Whatever makes the inner expectation fail makes this one hold. A "not" around a "text"
        // expectation therefore holds when the text differs, but also when the object cannot be
        // found.
        return inner(c).empty() ? "found " + shown + " holding" : std::string();
    };
}

struct ExpectationForm {
    const char* name;
    ExpectationParser parse;
};

// Only the key that names the kind is listed; companions such as "equals" are not. A parser is
// reached only when its own key is present, which is why it may index that key on a const object,
// where a missing key is not allowed.
constexpr ExpectationForm kExpectations[] = {
    {"scene", ParseScene},  {"active", ParseActive},   {"inactive", ParseInactive},
    {"text", ParseText},    {"pref", ParsePref},       {"log", ParseLog},
    {"no_log", ParseNoLog}, {"time_scale", ParseTime},  {"not", ParseNot},
};

// Finds the one form named among the keys of `object`.
template <class Form, size_t N>
const Form* FormOf(const json& object, const Form (&forms)[N], const char* hasOne,
                   std::string& problem) {
    const Form* found = nullptr;
    for (const Form& form : forms)
        if (object.contains(form.name)) {
            // An object naming two forms is refused instead of the first one winning. A step with
            // both "tap" and "wait" is reported as having "wait" and "tap", in table order.
            if (found) {
                Refuse(problem, std::string(hasOne) + ", not " + Key(found->name) + " and " +
                                    Key(form.name));
                return nullptr;
            }
            found = &form;
        }
    // Null with `problem` still empty when no form matched, so the caller's "unknown" text is
    // used. After a double match that text is dropped, because `problem` is already set.
    return found;
}

std::optional<ScriptAction> ParseExpectation(const json& e, std::string& problem) {
    if (!e.is_object()) return Refused(problem, "an expectation must be a JSON object");
    const ExpectationForm* form = FormOf(e, kExpectations, "an expectation has one kind", problem);
    if (!form) return Refused(problem, "unknown expectation");
    return form->parse(e, problem);
}

// Empty once the expectation holds, checked now and after each frame within the time.
std::string Await(ScriptContext& c, const ScriptAction& expectation, double within) {
    // With `within` at 0 this is the only check. The wait ends at the first success, so "no_log"
    // with a time passes at once if the line is absent now; it does not keep watching for the
    // whole time.
    std::string found = expectation(c);
    const long frames = FramesIn(c, within);
    for (long i = 0; i < frames && !found.empty() && !c.stopped(); ++i) {
        c.host.Frame();
        found = expectation(c);
    }
    // If the context stops during the wait, the last failure is still returned, so an expectation
    // left unmet counts as failed.
    return found;
}

// ---- steps -------------------------------------------------------------------------------------

using StepParser = std::optional<ScriptAction> (*)(const json&, int nesting, std::string&);

std::optional<ScriptAction> ParseStep(const json& step, int nesting, std::string& problem);

std::optional<ScriptAction> ParseWait(const json& s, int, std::string& problem) {
    double seconds = 0;
    if (!OnlyKeys(s, {"wait"}, problem)) return std::nullopt;
    if (!ReadSeconds(s, "wait", seconds))
        return Refused(problem, "\"wait\" needs seconds from 0 to 86400");
    return [seconds](ScriptContext& c) {
        RunFrames(c, FramesIn(c, seconds));
        return std::string();
    };
}

std::optional<ScriptAction> ParseFrames(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"frames"}, problem)) return std::nullopt;
    if (!IsCountIn(s["frames"], 0, kMaxFrames))
        return Refused(problem, "\"frames\" needs a count from 0 to " + std::to_string(kMaxFrames));
    return [frames = s["frames"].get<long>()](ScriptContext& c) {
        RunFrames(c, frames);
        return std::string();
    };
}

std::optional<ScriptAction> ParseTap(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"tap", "optional"}, problem)) return std::nullopt;
    if (!IsName(s["tap"])) return Refused(problem, "\"tap\" needs an object path or name");
    if (s.contains("optional") && !s["optional"].is_boolean())
        return Refused(problem, "\"optional\" needs true or false");
    const bool optional = s.value("optional", false);
    return [target = s["tap"].get<std::string>(), optional](ScriptContext& c) -> std::string {
        std::string problem;
        bool ambiguous = false;
        engine::GameObject* object = ScriptTargets::FindActive(target, problem, &ambiguous);
        // "optional" forgives a target that is not found, and then no frame runs. An ambiguous
        // target still fails the step, and so does an error from the tap itself.
        if (!object) return optional && !ambiguous ? std::string() : problem;
        if (auto e = c.host.Tap(*object); !e.empty()) return e;
        // Gives the game a frame to act on the tap before the next step looks at the result.
        c.host.Frame();
        return std::string();
    };
}

std::optional<ScriptAction> ParseTapAt(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"tap_at"}, problem)) return std::nullopt;
    const json& point = s["tap_at"];
    // The tests are ordered: type and size come before the elements are read, so a short array is
    // refused without being indexed.
    if (!point.is_array() || point.size() != 2 || !IsNumberIn(point[0], 0.0, 1.0) ||
        !IsNumberIn(point[1], 0.0, 1.0))
        return Refused(problem, "\"tap_at\" needs [x, y] in fractions of the screen, 0 to 1");
    const engine::Vector2 fraction(point[0].get<float>(), point[1].get<float>());
    return [fraction](ScriptContext& c) -> std::string {
        if (auto e = c.host.TapAt(fraction); !e.empty()) return e;
        c.host.Frame();
        return std::string();
    };
}

bool ReadKey(const json& s, const char* kind, std::string& problem) {
    if (!IsName(s[kind])) return Refuse(problem, Key(kind) + " needs a key name");
    // Looking the name up while parsing makes a misspelt key fail before any step has run, not in
    // the middle of a session.
    if (engine::KeyCodeFromName(s[kind].get<std::string>()) == engine::KeyCode::None)
        return Refuse(problem, "unknown key " + Quoted(s[kind].get<std::string>()));
    return true;
}

std::optional<ScriptAction> ParsePress(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"press"}, problem) || !ReadKey(s, "press", problem)) return std::nullopt;
    return [key = s["press"].get<std::string>()](ScriptContext& c) -> std::string {
        if (auto e = c.host.Key(key, true); !e.empty()) return e;
        // This frame lies between press and release, so the game gets an update with the key down.
        // The second frame lets it see the release before the next step.
        c.host.Frame();
        c.host.Key(key, false);
        c.host.Frame();
        return std::string();
    };
}

std::optional<ScriptAction> ParseHold(const json& s, int, std::string& problem) {
    double seconds = 0;
    if (!OnlyKeys(s, {"hold", "seconds"}, problem)) return std::nullopt;
    if (!s["hold"].is_string() || !ReadSeconds(s, "seconds", seconds))
        return Refused(problem, "\"hold\" needs a key and \"seconds\" from 0 to 86400");
    if (!ReadKey(s, "hold", problem)) return std::nullopt;
    return [key = s["hold"].get<std::string>(), seconds](ScriptContext& c) -> std::string {
        if (auto e = c.host.Key(key, true); !e.empty()) return e;
        // The key is released even if the context stops during these frames. A time that rounds to
        // no frames puts none between press and release, unlike "press".
        RunFrames(c, FramesIn(c, seconds));
        c.host.Key(key, false);
        c.host.Frame();
        return std::string();
    };
}

std::optional<ScriptAction> ParseAxis(const json& s, int, std::string& problem) {
    double seconds = 0;
    if (!OnlyKeys(s, {"axis", "value", "seconds"}, problem)) return std::nullopt;
    // The presence of "value" is checked here because it is indexed further down. Its range gets
    // its own message there.
    if (!s["axis"].is_string() || !s.contains("value") || !ReadSeconds(s, "seconds", seconds))
        return Refused(problem, "\"axis\" needs a name, \"value\" and \"seconds\" from 0 to 86400");
    const std::string name = s["axis"].get<std::string>();
    if (std::find(std::begin(kAxes), std::end(kAxes), name) == std::end(kAxes))
        return Refused(problem, "unknown axis " + Quoted(name) +
                                    " (Horizontal, Vertical, Mouse X or Mouse Y)");
    if (!IsNumberIn(s["value"], -1.0, 1.0))
        return Refused(problem, "\"value\" needs a number from -1 to 1");
    return [name, value = s["value"].get<float>(), seconds](ScriptContext& c) -> std::string {
        if (auto e = c.host.Axis(name, value); !e.empty()) return e;
        RunFrames(c, FramesIn(c, seconds));
        // Centres the axis again, or it would stay deflected into later steps. Unlike "hold", no
        // frame follows, so the first frame after the reset belongs to whatever step comes next.
        c.host.Axis(name, 0);
        return std::string();
    };
}

struct YawPitch {
    float yaw = 0.0f, pitch = 0.0f;  // degrees
};

// Yaw is 0 along +z and grows toward +x; pitch is positive upward. An offset of (1, 0, 1) gives
// yaw 45 and pitch 0, and one straight up gives yaw 0 and pitch 90. Two equal points have no
// direction, hence the empty result.
std::optional<YawPitch> Toward(const engine::Vector3& eye, const engine::Vector3& point) {
    const engine::Vector3 d = point - eye;
    const float level = std::hypot(d.x, d.z);
    if (level == 0.0f && d.y == 0.0f) return std::nullopt;
    return YawPitch{std::atan2(d.x, d.z) * engine::math::Rad2Deg,
                    std::atan2(d.y, level) * engine::math::Rad2Deg};
}

// Turns the registered view toward the point, turned further by `offset`, one frame to show it.
std::string Aim(ScriptContext& c, engine::ViewAim& aim, const engine::Vector3& point,
                YawPitch offset = {}) {
    const std::optional<YawPitch> to = Toward(aim.eyePosition(), point);
    if (!to) return "the object is where the view is";
    aim.SetYawPitch(to->yaw + offset.yaw, to->pitch + offset.pitch);
    c.host.Frame();
    return {};
}

// A throw this far off is not the rifle's drop or drift but a hit of another shot or a ricochet.
constexpr float kMaxThrowDegrees = 2.0f;
// Half of each new throw: the hold settles within a few shots while one odd shot moves it little.
constexpr float kHoldGain = 0.5f;

// The angle between the way the latest shot was fired and where it landed, taken into the hold
// as a hunter holds over for drop and wind.
void TakeInTheLatestShot(AimWalk& walk, const engine::ViewAim& aim) {
    const std::optional<engine::ViewAim::Landing> landing = aim.lastShotLanded();
    // A landing remains the latest one over many calls. Comparing it with the one already taken
    // makes each shot count once instead of pulling the hold further every time.
    if (!landing || landing->point == walk.landingTaken) return;
    // Noted before the tests below, so a landing they reject is not examined again on the next
    // call.
    walk.landingTaken = landing->point;
    // Adding the direction to the origin gives a point along the line of fire, so the same
    // function yields angles for both the firing and the landing.
    const std::optional<YawPitch> fired = Toward(landing->origin, landing->origin + landing->direction);
    const std::optional<YawPitch> landed = Toward(landing->origin, landing->point);
    if (!fired || !landed) return;
    // Yaw jumps at 180 degrees. Fired at 179.5 and landed at -179.5, the plain difference is -359;
    // the remainder turns it into the true 1 degree.
    const float yaw = std::remainder(landed->yaw - fired->yaw, 360.0f);
    const float pitch = landed->pitch - fired->pitch;
    if (std::abs(yaw) > kMaxThrowDegrees || std::abs(pitch) > kMaxThrowDegrees) return;
    // Moves the hold halfway toward the opposite of the throw. With shots that land 0.4 degrees
    // low, the pitch goes 0.2, 0.3, 0.35 and so on toward 0.4. The throw is measured from the line
    // of fire, not from the target, so the hold already applied is not counted again.
    walk.yaw += kHoldGain * (-yaw - walk.yaw);
    walk.pitch += kHoldGain * (-pitch - walk.pitch);
}

// Roughly the bullet's mean speed over a long shot, for how far ahead of a moving target to aim.
constexpr float kLeadSpeed = 750.0f;  // m/s
// A flight advances one step of this much flight time a frame at most: with longer frames the
// bullet takes longer than its flight time to get there.
constexpr float kFlightStep = 0.01f;  // s

float ArrivalSeconds(float distance, double frameTime) {
    const float flight = distance / kLeadSpeed;
    // The flight is cut into steps of 0.01 s, each taking at least one frame. At 150 m the flight
    // is 0.2 s or 20 steps: with frames of 1/60 s that takes 0.33 s, while with frames of 0.01 s
    // or shorter it stays 0.2 s.
    return flight / kFlightStep * std::max(static_cast<float>(frameTime), kFlightStep);
}

// Where the target will be when the bullet gets there, from its movement since the latest look.
engine::Vector3 Led(AimWalk& walk, const engine::GameObject& target, const engine::Vector3& eye,
                    const engine::Vector3& point, double frameTime) {
    const double now = engine::Time::time();
    engine::Vector3 lead{0.0f};
    // A speed needs two looks at the same target at different times. On the first look, after a
    // change of target, or when the clock has not advanced, the lead stays zero; the last case
    // would also divide by zero.
    if (walk.target == target.id() && walk.seenTime && now > *walk.seenTime) {
        const auto seconds = static_cast<float>(now - *walk.seenTime);
        // Speed times arrival time. A target that moved 0.5 m in 0.25 s does 2 m/s; with an
        // arrival time of 0.33 s the aim goes about 0.67 m ahead of it.
        lead = (point - walk.seenAt) / seconds * ArrivalSeconds(glm::length(point - eye), frameTime);
    }
    // Stored on each call, lead or not, so that the next look has something to measure from. Only
    // one target is remembered.
    walk.target = target.id();
    walk.seenAt = point;
    walk.seenTime = now;
    return point + lead;
}

std::string WalkOnto(ScriptContext& c, engine::ViewAim& aim, const engine::GameObject& target,
                     const engine::Vector3& point) {
    // Has to come before the aim below, which uses the hold this call may update. The lead shifts
    // the point in metres, while the hold is added afterwards as angles.
    TakeInTheLatestShot(c.walk, aim);
    const engine::Vector3 led = Led(c.walk, target, aim.eyePosition(), point, c.host.frameTime());
    return Aim(c, aim, led, {c.walk.yaw, c.walk.pitch});
}

// The middle of the object's biggest collider (an animal's body, not the gap between its legs
// that the middle of all its hit zones can be), or its position without any.
engine::Vector3 CentreOf(const engine::GameObject& object) {
    std::optional<engine::Bounds> biggest;
    float biggestVolume = 0.0f;
    for (const engine::Collider* collider : object.GetComponentsInChildren<engine::Collider>()) {
        if (!collider->enabled()) continue;
        const engine::Bounds b = collider->bounds();
        const engine::Vector3 size = b.size();
        const float volume = size.x * size.y * size.z;
        // The first enabled collider is taken whatever its volume, so a flat one with volume 0
        // still beats falling back to the position. On a tie the earlier one stays. The volume is
        // that of the bounding box, not of the shape inside.
        if (!biggest || volume > biggestVolume) {
            biggest = b;
            biggestVolume = volume;
        }
    }
    return biggest ? biggest->center : object.transform().position();
}

// The parts of an animal carry its tag too; the whole object is the one whose parent does not.
bool IsWholeObject(const engine::GameObject& object, const std::string& tag) {
    const engine::Transform* parent = object.transform().parent();
    // Asks the direct parent only, and an object without a parent counts as whole.
    return !parent || !parent->gameObject().CompareTag(tag);
}

std::string LookAtObject(ScriptContext& c, const std::string& target) {
    std::string problem;
    engine::GameObject* object = ScriptTargets::FindActive(target, problem);
    if (!object) return problem;
    engine::ViewAim* aim = engine::ViewAim::current();
    if (!aim) return kNoRig;
    return Aim(c, *aim, CentreOf(*object));
}

// Searches depth first, one child's whole branch before the next child, and returns the first
// match. The object itself is not considered; null means no descendant has the name.
const engine::GameObject* DescendantNamed(const engine::GameObject& object, const std::string& name) {
    const engine::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const engine::GameObject& child = t.GetChild(i)->gameObject();
        if (child.name() == name) return &child;
        if (const engine::GameObject* found = DescendantNamed(child, name)) return found;
    }
    return nullptr;
}

struct NearestLook {
    std::string tag;
    std::string part;  // a descendant to aim at (an animal's "Vitals"), or the whole
    // Adds the lead and the hold learnt from earlier shots, both kept in the context between
    // steps. Without it the view turns straight to the point.
    bool walkOn = false;
};

std::string LookAtNearest(ScriptContext& c, const NearestLook& look) {
    const std::string& tag = look.tag;
    engine::ViewAim* aim = engine::ViewAim::current();
    if (!aim) return kNoRig;
    const engine::Vector3 eye = aim->eyePosition();
    const engine::GameObject* nearest = nullptr;
    float best = 0.0f;
    for (const engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(tag)) {
        if (!IsWholeObject(*object, tag)) continue;
        const float distance = glm::length(object->transform().position() - eye);
        // Distance is measured to the object's own position, not to the part to be aimed at. On a
        // tie the first one found stays.
        if (!nearest || distance < best) {
            nearest = object;
            best = distance;
        }
    }
    if (!nearest) return "found no active object tagged " + Quoted(tag);
    const engine::GameObject* part = look.part.empty() ? nearest : DescendantNamed(*nearest, look.part);
    // Fails on the nearest object instead of trying the next one that has such a part.
    if (!part) return Quoted(nearest->name()) + " has no part named " + Quoted(look.part);
    if (look.walkOn) return WalkOnto(c, *aim, *nearest, CentreOf(*part));
    return Aim(c, *aim, CentreOf(*part));
}

std::optional<ScriptAction> ParseLookAt(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"look_at"}, problem)) return std::nullopt;
    const json& target = s["look_at"];
    if (IsName(target))
        return
            [name = target.get<std::string>()](ScriptContext& c) { return LookAtObject(c, name); };
    // The null default stands for a missing "nearest", and IsName refuses it like any other value
    // that is not a string.
    if (target.is_object() && IsName(target.value("nearest", json()))) {
        if (!OnlyKeys(target, {"nearest", "part", "walk_on"}, problem)) return std::nullopt;
        const json walkOn = target.value("walk_on", json(false));
        if (!walkOn.is_boolean()) return Refused(problem, "\"walk_on\" needs true or false");
        // The "-" only lets a missing "part" pass the name test. The contains() check below then
        // turns it into an empty string, which means the whole object.
        const json part = target.value("part", json("-"));
        if (!IsName(part)) return Refused(problem, "\"part\" needs an object name");
        NearestLook look{target["nearest"].get<std::string>(),
                         target.contains("part") ? part.get<std::string>() : std::string(),
                         walkOn.get<bool>()};
        return [look](ScriptContext& c) { return LookAtNearest(c, look); };
    }
    return Refused(problem, "\"look_at\" needs an object path or name, or {\"nearest\": TAG}");
}

std::optional<ScriptAction> ParseExpect(const json& s, int, std::string& problem) {
    double within = 0;
    if (!OnlyKeys(s, {"expect", "within"}, problem)) return std::nullopt;
    // Without "within" the time stays 0 and the expectation is checked just once.
    if (s.contains("within") && !ReadSeconds(s, "within", within))
        return Refused(problem, "\"within\" needs seconds from 0 to 86400");
    auto expectation = ParseExpectation(s["expect"], problem);
    if (!expectation) return std::nullopt;
    return [expectation = std::move(*expectation), within](ScriptContext& c) {
        return Await(c, expectation, within);
    };
}

// Saved keys as a player who got that far has them; the screens read them when they open.
std::optional<ScriptAction> ParseSetPref(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"set_pref", "to"}, problem)) return std::nullopt;
    if (!IsName(s["set_pref"])) return Refused(problem, "\"set_pref\" needs a key name");
    if (!s.contains("to") || !IsPrefValue(s["to"]))
        return Refused(problem,
                       "\"set_pref\" needs \"to\": a string or a number a saved key can hold");
    return [key = s["set_pref"].get<std::string>(), value = s["to"]](ScriptContext&) {
        if (value.is_number_integer())
            engine::PlayerPrefs::SetInt(key, value.get<int>());
        else if (value.is_number())
            engine::PlayerPrefs::SetFloat(key, value.get<float>());
        else
            engine::PlayerPrefs::SetString(key, value.get<std::string>());
        return std::string();
    };
}

std::optional<ScriptAction> ParseScreenshot(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"screenshot"}, problem)) return std::nullopt;
    if (!IsName(s["screenshot"])) return Refused(problem, "\"screenshot\" needs a file name");
    return [file = s["screenshot"].get<std::string>()](ScriptContext& c) {
        return c.host.Screenshot(file);
    };
}

std::optional<ScriptAction> ParseQuit(const json& s, int, std::string& problem) {
    if (!OnlyKeys(s, {"quit"}, problem)) return std::nullopt;
    // Any value but true is refused, so "quit": false is an error and not a step that does
    // nothing.
    if (s["quit"] != true) return Refused(problem, "\"quit\" needs true");
    return [](ScriptContext& c) {
        c.quit = true;
        // Quitting is not a failure, so the step reports success.
        return std::string();
    };
}

std::string RunRounds(ScriptContext& c, const std::vector<ScriptStep>& steps, long times,
                      const std::optional<ScriptAction>& until) {
    std::string found;
    for (long round = 1;; ++round) {
        // Checked before each round and once more after the last: with `times` at 3 there are up
        // to four checks and three rounds. If it holds at the start, no step runs at all.
        if (until && (found = (*until)(c)).empty()) return {};
        if (round > times || c.stopped()) break;
        for (const ScriptStep& step : steps) {
            if (auto e = step.run(c); !e.empty())
                return "round " + std::to_string(round) + ", " + step.shown + ": " + e;
            if (c.stopped()) return {};
        }
    }
    // Without "until", finishing the rounds is success. A stop also ends the repeat without a
    // failure, even if "until" has not held yet.
    if (!until || c.stopped()) return {};
    return "\"until\" did not hold after " + std::to_string(times) + " rounds: " + found;
}

std::optional<ScriptAction> ParseRepeat(const json& s, int nesting, std::string& problem) {
    if (!OnlyKeys(s, {"repeat", "times", "until"}, problem)) return std::nullopt;
    if (nesting >= kMaxNesting)
        return Refused(problem, "repeats nest at most " + std::to_string(kMaxNesting) + " deep");
    const json& list = s["repeat"];
    if (!list.is_array() || list.empty())
        return Refused(problem, "\"repeat\" needs a list of steps");
    // The null default makes a missing "times" fail the count test, so the key is certain to exist
    // where it is read below.
    if (!IsCountIn(s.value("times", json()), 1, kMaxRounds))
        return Refused(problem, "\"times\" needs a count from 1 to " + std::to_string(kMaxRounds));
    std::vector<ScriptStep> steps;
    for (const json& item : list) {
        // Collected apart so the position in the list can be put in front. With nested repeats
        // these prefixes chain and lead to the faulty step.
        std::string inner;
        auto run = ParseStep(item, nesting + 1, inner);
        // Only a valid step is echoed: it is shallow, while a refused one may nest without end.
        if (!run)
            return Refused(
                problem, "in \"repeat\", step " + std::to_string(steps.size() + 1) + ": " + inner);
        // Inner steps have no script line of their own, hence the 0. RunRounds names them by round
        // and text, and Run prints the line of the outermost repeat.
        steps.push_back({0, ShownStep(item), std::move(*run)});
    }
    std::optional<ScriptAction> until;
    // The assignment runs only when "until" is present; an empty result then means it was refused,
    // with the reason already in `problem`.
    if (s.contains("until") && !(until = ParseExpectation(s["until"], problem)))
        return std::nullopt;
    return [steps = std::move(steps), times = s["times"].get<long>(), until = std::move(until)](
               ScriptContext& c) { return RunRounds(c, steps, times, until); };
}

struct StepForm {
    const char* name;
    StepParser parse;
};

// A name here must not equal a companion key of another step, such as "seconds" or "value". FormOf
// would then find two actions in one object and refuse it.
constexpr StepForm kSteps[] = {
    {"wait", ParseWait},        {"frames", ParseFrames},
    {"tap", ParseTap},          {"tap_at", ParseTapAt},
    {"press", ParsePress},      {"hold", ParseHold},
    {"axis", ParseAxis},        {"look_at", ParseLookAt},
    {"expect", ParseExpect},    {"screenshot", ParseScreenshot},
    {"quit", ParseQuit},        {"repeat", ParseRepeat},
    {"set_pref", ParseSetPref},
};

std::optional<ScriptAction> ParseStep(const json& step, int nesting, std::string& problem) {
    if (!step.is_object()) return Refused(problem, "a step must be a JSON object");
    const StepForm* form = FormOf(step, kSteps, "a step has one action", problem);
    if (!form) return Refused(problem, "unknown step");
    return form->parse(step, nesting, problem);
}

}  // namespace

// Makes text fit for a one-line message: bytes outside printable ASCII become \x and two hex
// digits, so a tab shows as \x09.
std::string Shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool escaped = byte < 0x20 || byte >= 0x7f;
        // An escape takes four characters and is never cut in half. At the limit the text ends
        // with its full size in bytes; that note comes on top of the 200 characters.
        if (out.size() + (escaped ? 4 : 1) > kShownLength) {
            out += "... (" + std::to_string(text.size()) + " bytes)";
            break;
        }
        if (escaped) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// Quotes and backslashes within the text stay as they are, so the result is for reading and cannot
// be parsed back.
std::string Quoted(std::string_view text) {
    return "\"" + Shown(text) + "\"";
}

std::optional<ScriptAction> ParseScriptLine(std::string_view line, std::string& problem) {
    // The JSON library takes a NUL byte for the end of its input, so whatever followed on the line
    // would be dropped unnoticed. The column is counted in bytes from 1.
    if (const size_t nul = line.find('\0'); nul != std::string_view::npos)
        return Refused(problem, "a NUL byte at column " + std::to_string(nul + 1));
    // The final false turns exceptions off; malformed input gives a discarded value instead.
    const json step = json::parse(line.begin(), line.end(), nullptr, false);
    if (step.is_discarded()) return Refused(problem, "not valid JSON");
    // The typed reads in the step parsers can still throw on a type mismatch. Here that becomes a
    // refusal of the line like any other.
    try {
        return ParseStep(step, 0, problem);
    } catch (const json::exception& e) {
        return Refused(problem, "cannot be read: " + Shown(e.what()));
    }
}

// Stops at the first bad line. Steps read before it remain in steps_, so Run should follow only
// when this returned true.
bool ScriptRunner::Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF file at the end of the line.
        if (line.ends_with('\r')) line.pop_back();
        // Blank lines are skipped after being counted, so the reported numbers match those of the
        // file.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::string problem;
        auto run = ParseScriptLine(line, problem);
        if (!run) {
            error = "script line " + std::to_string(number) + ": " + Shown(line) + ": " + problem;
            return false;
        }
        steps_.push_back({number, Shown(line), std::move(*run)});
    }
    return true;
}

int ScriptRunner::Run() {
    for (const ScriptStep& step : steps_) {
        const std::string failure = step.run(context_);
        // The failure is looked at before the stop, so a step that fails while the context stops
        // still gives 1.
        if (!failure.empty()) {
            std::fprintf(stderr, "script line %d: %s: %s\n", step.line, step.shown.c_str(),
                         failure.c_str());
            return 1;
        }
        // Steps left over after a stop are skipped, and the result is still 0.
        if (context_.stopped()) break;
    }
    return 0;
}

}  // namespace longshot
