/*
 * Builds an AnimatorController from JSON and answers its lookups by hash. The reader takes
 * parameters, then state names, then state bodies, then any-state transitions and the default
 * state, because conditions and transitions store indices into lists that must already be filled.
 * For the same reason it only appends to those lists. A faulty parameter, state name or transition
 * is reported through the LoadContext and left out; the reader gives up as a whole only when the
 * JSON is no object or yields no state.
 */
#include "engine/anim/AnimatorController.h"

#include <fstream>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/anim/JsonFields.h"
#include "engine/core/Log.h"

LONGSHOT_ENUM_NAMES(engine::AnimatorParameterType, {"Float", engine::AnimatorParameterType::Float},
                    {"Int", engine::AnimatorParameterType::Int},
                    {"Bool", engine::AnimatorParameterType::Bool},
                    {"Trigger", engine::AnimatorParameterType::Trigger});
LONGSHOT_ENUM_NAMES(engine::AnimatorConditionMode, {"If", engine::AnimatorConditionMode::If},
                    {"IfNot", engine::AnimatorConditionMode::IfNot},
                    {"Greater", engine::AnimatorConditionMode::Greater},
                    {"Less", engine::AnimatorConditionMode::Less},
                    {"Equals", engine::AnimatorConditionMode::Equals},
                    {"NotEqual", engine::AnimatorConditionMode::NotEqual});

namespace engine {

using animjson::FieldScope;
using animjson::Index;
using animjson::ReadOptional;
using animjson::ReadRequired;

// A state without a clip, or whose clip has another wrap mode, clamps at its end. loops() being
// true guarantees that clip is not null.
WrapMode AnimatorState::wrap() const {
    return loops() ? clip->wrapMode() : WrapMode::ClampForever;
}

bool AnimatorState::loops() const {
    return clip && (clip->wrapMode() == WrapMode::Loop || clip->wrapMode() == WrapMode::PingPong);
}

// Accepts the short or the path hash and gives the first match, or -1.
int AnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].hash == hash || states_[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Reads a controller in two passes over the states, so transitions may name later states.
class ControllerReader {
public:
    ControllerReader(AnimatorController& c, LoadContext& ctx) : c_(c), ctx_(ctx) {}

    bool Read(const Json& j);

private:
    template <class Item>
    void ForEach(const Json& j, std::string_view key, Item item);
    void ReadParameter(const Json& j);
    int ReadStateName(const Json& j);  // the state's index, or -1
    void ReadState(const Json& j, AnimatorState& state);
    std::optional<AnimatorTransition> ReadTransition(const Json& j);
    std::optional<AnimatorCondition> ReadCondition(const Json& j);
    bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) const;

    AnimatorController& c_;
    LoadContext& ctx_;
    std::vector<int> stateOfEntry_;  // per entry of "states": its state, or -1 when skipped
};

// A missing list is allowed and calls nothing. An entry that is no object is reported and skipped
// but still counts: if the middle one of three is a number, item gets indices 0 and 2.
template <class Item>
void ControllerReader::ForEach(const Json& j, std::string_view key, Item item) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) {
        FieldScope scope(ctx_, key);
        ctx_.Error("expected a list");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        FieldScope scope(ctx_, Index(key, i));
        if ((*it)[i].is_object())
            item((*it)[i], i);
        else
            ctx_.Error("expected an object");
    }
}

bool ControllerReader::Read(const Json& j) {
    if (!j.is_object()) {
        ctx_.Error("expected a controller object");
        return false;
    }
    animjson::WarnUnknownKeys(j, {"name", "parameters", "defaultState", "states", "anyState"},
                              ctx_);
    // Has to precede the states, since ReadCondition looks parameters up.
    ForEach(j, "parameters", [this](const Json& p, size_t) { ReadParameter(p); });
    const auto states = j.find("states");
    // Sized before the first pass, so entries it skips stay -1. When "states" is missing or no
    // list the vector stays empty, and the loop below never uses the iterator.
    if (states != j.end() && states->is_array()) stateOfEntry_.resize(states->size(), -1);
    ForEach(j, "states", [this](const Json& s, size_t i) { stateOfEntry_[i] = ReadStateName(s); });
    for (size_t i = 0; i < stateOfEntry_.size(); ++i) {
        if (stateOfEntry_[i] < 0) continue;
        FieldScope scope(ctx_, Index("states", i));
        // For an object, a number and an object the map is 0, -1, 1, so entry 2 fills states_[1].
        // The reference holds because this pass adds no states.
        ReadState((*states)[i], c_.states_[stateOfEntry_[i]]);
    }
    if (c_.states_.empty()) {
        FieldScope scope(ctx_, "states");
        ctx_.Error("a controller needs at least one state");
        return false;
    }
    ForEach(j, "anyState", [this](const Json& t, size_t) {
        if (auto transition = ReadTransition(t)) c_.anyState_.push_back(std::move(*transition));
    });
    std::string first;
    // An unknown name is reported but does not fail the load; defaultState_ keeps the value it
    // had.
    if (ReadOptional(j, "defaultState", first, ctx_) && !first.empty()) {
        const int state = c_.FindState(Animator::StringToHash(first));
        FieldScope scope(ctx_, "defaultState");
        if (state < 0)
            ctx_.Error("no state \"" + first + "\"");
        else
            c_.defaultState_ = state;
    }
    return true;
}

void ControllerReader::ReadParameter(const Json& j) {
    animjson::WarnUnknownKeys(j, {"name", "type", "default"}, ctx_);
    AnimatorParameter p;
    if (!ReadRequired(j, "name", p.name, ctx_) || !ReadRequired(j, "type", p.type, ctx_)) return;
    p.hash = Animator::StringToHash(p.name);
    // Duplicates are judged by hash, the key of later lookups; the first entry wins.
    if (c_.FindParameter(p.hash) >= 0) {
        FieldScope scope(ctx_, "name");
        ctx_.Error("a second parameter named \"" + p.name + "\"");
        return;
    }
    // Only the default that fits the type is read, and a trigger's is ignored. A default that
    // fails to read drops the parameter, and conditions naming it then fail as well.
    bool ok = true;
    switch (p.type) {
        case AnimatorParameterType::Float:
            ok = ReadOptional(j, "default", p.defaultFloat, ctx_);
            break;
        case AnimatorParameterType::Int:
            ok = ReadOptional(j, "default", p.defaultInt, ctx_);
            break;
        case AnimatorParameterType::Bool:
            ok = ReadOptional(j, "default", p.defaultBool, ctx_);
            break;
        case AnimatorParameterType::Trigger:
            break;
    }
    if (ok) c_.parameters_.push_back(std::move(p));
}

// Appends the state with just its name and hashes, so its index exists before any transition is
// read; ReadState fills in the rest.
int ControllerReader::ReadStateName(const Json& j) {
    AnimatorState state;
    if (!ReadRequired(j, "name", state.name, ctx_)) return -1;
    state.hash = Animator::StringToHash(state.name);
    // Lets "Walk" also be found as "Base Layer.Walk".
    state.fullPathHash = Animator::StringToHash("Base Layer." + state.name);
    if (c_.FindState(state.hash) >= 0) {
        FieldScope scope(ctx_, "name");
        ctx_.Error("a second state named \"" + state.name + "\"");
        return -1;
    }
    c_.states_.push_back(std::move(state));
    return static_cast<int>(c_.states_.size() - 1);
}

// Reports no failure to the caller: a bad clip, speed or transition does not remove the state,
// whose index other entries may already hold.
void ControllerReader::ReadState(const Json& j, AnimatorState& state) {
    animjson::WarnUnknownKeys(j, {"name", "clip", "speed", "transitions"}, ctx_);
    // An object is a clip written inline; other forms are left to ReadOptional.
    if (const auto clip = j.find("clip"); clip != j.end() && clip->is_object()) {
        FieldScope scope(ctx_, "clip");
        state.clip = AnimationClip::FromJson(*clip, ctx_, state.name);
    } else {
        ReadOptional(j, "clip", state.clip, ctx_);
    }
    ReadOptional(j, "speed", state.speed, ctx_);
    ForEach(j, "transitions", [&](const Json& t, size_t) {
        if (auto transition = ReadTransition(t))
            state.transitions.push_back(std::move(*transition));
    });
}

std::optional<AnimatorTransition> ControllerReader::ReadTransition(const Json& j) {
    animjson::WarnUnknownKeys(
        j, {"to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, ctx_);
    AnimatorTransition t;
    std::string to;
    if (!ReadRequired(j, "to", to, ctx_) || !ReadOptional(j, "exitTime", t.exitTime, ctx_) ||
        !ReadOptional(j, "duration", t.duration, ctx_) ||
        !ReadOptional(j, "canTransitionToSelf", t.canTransitionToSelf, ctx_))
        return std::nullopt;
    t.destination = c_.FindState(Animator::StringToHash(to));
    if (t.destination < 0) {
        FieldScope scope(ctx_, "to");
        ctx_.Error("no state \"" + to + "\"");
        return std::nullopt;
    }
    if (t.duration < 0) {
        FieldScope scope(ctx_, "duration");
        ctx_.Error("must not be negative");
        return std::nullopt;
    }
    // The key's presence counts, not its value: an exitTime of 0 is still an exit time, while
    // leaving the key out lets the conditions alone decide.
    t.hasExitTime = j.contains("exitTime");
    bool conditionsOk = true;
    ForEach(j, "conditions", [&](const Json& c, size_t) {
        // Read before the flag is tested, so a second bad condition is reported too.
        auto condition = ReadCondition(c);
        conditionsOk = conditionsOk && condition;
        if (condition) t.conditions.push_back(*condition);
    });
    // Dropping just the bad condition would let the transition fire more readily than written, so
    // the whole transition goes.
    if (!conditionsOk) return std::nullopt;
    // With neither, Animator::Passes would hold at every test, since all_of over no conditions is
    // true.
    if (t.conditions.empty() && !t.hasExitTime) {
        ctx_.Error("a transition needs a condition or an exit time");
        return std::nullopt;
    }
    return t;
}

std::optional<AnimatorCondition> ControllerReader::ReadCondition(const Json& j) {
    animjson::WarnUnknownKeys(j, {"parameter", "mode", "threshold"}, ctx_);
    std::string name;
    AnimatorCondition c;
    if (!ReadRequired(j, "parameter", name, ctx_)) return std::nullopt;
    // Animator::Holds uses this index for both the controller's parameters and its own values.
    c.parameter = c_.FindParameter(Animator::StringToHash(name));
    if (c.parameter < 0) {
        FieldScope scope(ctx_, "parameter");
        ctx_.Error("no parameter \"" + name + "\"");
        return std::nullopt;
    }
    const AnimatorParameterType type = c_.parameters_[c.parameter].type;
    const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    // Numeric parameters must name a mode. A bool or trigger may leave it out, and ModeFits then
    // checks the mode AnimatorCondition starts with.
    const bool modeOk =
        numeric ? ReadRequired(j, "mode", c.mode, ctx_) : ReadOptional(j, "mode", c.mode, ctx_);
    if (!modeOk || !ReadOptional(j, "threshold", c.threshold, ctx_)) return std::nullopt;
    if (!ModeFits(type, c.mode)) {
        FieldScope scope(ctx_, "mode");
        ctx_.Error("does not apply to parameter \"" + name + "\"");
        return std::nullopt;
    }
    return c;
}

// Keeps each mode on the field its type uses: Animator::Holds reads b for If and IfNot, and a
// number for the rest. A trigger takes only If, and a float neither Equals nor NotEqual.
bool ControllerReader::ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) const {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Trigger:
            return mode == M::If;
        case AnimatorParameterType::Bool:
            return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Float:
            return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Int:
            return mode == M::Greater || mode == M::Less || mode == M::Equals ||
                   mode == M::NotEqual;
    }
    return false;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, LoadContext& ctx) {
    auto controller = std::make_shared<AnimatorController>();
    // Taken here because ControllerReader only accepts "name" as a known key without storing it; a
    // name that is no string is ignored.
    if (j.is_object() && j.contains("name") && j["name"].is_string())
        controller->SetName(j["name"].get<std::string>());
    ControllerReader reader(*controller, ctx);
    return reader.Read(j) ? controller : nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(
    const std::filesystem::path& file) {
    const auto doc = Resources::ReadJson(file);
    if (!doc) return nullptr;
    LoadContext ctx(file.string(), nullptr);
    ctx.objectPath = Resources::AssetName(*doc, file);
    auto controller = FromJson(*doc, ctx);
    // Fallback when the JSON gives no name: rifle.controller.json becomes "rifle.controller", as
    // stem drops only the last extension.
    if (controller && controller->name().empty()) controller->SetName(file.stem().string());
    return controller;
}

namespace {
// The flag exists to run the registration during static initialisation, without an explicit call.
[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<AnimatorController>(&AnimatorController::LoadFile);
    return true;
}();
}  // namespace

}  // namespace engine
