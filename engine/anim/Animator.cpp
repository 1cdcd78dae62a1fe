/*
 * Runs the state machine of an AnimatorController: LateUpdate advances the playing state and the
 * one blending in, tests transitions, mixes the pose and sends the events passed. Callers write
 * parameters by hashed name into values_, which runs parallel to the controller's parameter list,
 * and conditions read them there. A transition with a duration fills next_ and the blend timer;
 * when the timer runs out, next_ becomes current_. SetController has to come first, since without
 * a controller the parameter setters only warn and LateUpdate returns at once.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/anim/Animator.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string HashLabel(int id) {
    return "Hash " + std::to_string(id);
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "";
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

// The cast keeps all 32 bits, so many names give negative ids; compare ids only for equality.
int Animator::StringToHash(std::string_view name) {
    const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(name.data()), name.size());
    return static_cast<int>(static_cast<uint32_t>(crc));
}

// ---- parameters -------------------------------------------------------------------------------

const Animator::Value* Animator::Parameter(int id, AnimatorParameterType type,
                                           std::string_view label) const {
    // The type must match as well as the id: SetFloat on an Int parameter warns and gets null, so
    // the write is dropped. Getters then return zero or false.
    const int i = controller_ ? controller_->FindParameter(id) : -1;
    if (i >= 0 && controller_->parameters()[i].type == type) return &values_[i];
    Log::Warning("Animator on \"" + gameObject().name() + "\" has no " + TypeName(type) +
                 " parameter \"" + std::string(label) + "\"");
    return nullptr;
}

Animator::Value* Animator::Parameter(int id, AnimatorParameterType type, std::string_view label) {
    return const_cast<Value*>(std::as_const(*this).Parameter(id, type, label));
}

void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Parameter(StringToHash(name), AnimatorParameterType::Trigger, name)) v->b = true;
}
void Animator::SetTrigger(int id) {
    if (Value* v = Parameter(id, AnimatorParameterType::Trigger, HashLabel(id))) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Parameter(StringToHash(name), AnimatorParameterType::Trigger, name))
        v->b = false;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = Parameter(id, AnimatorParameterType::Trigger, HashLabel(id))) v->b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Parameter(StringToHash(name), AnimatorParameterType::Bool, name)) v->b = value;
}
void Animator::SetBool(int id, bool value) {
    if (Value* v = Parameter(id, AnimatorParameterType::Bool, HashLabel(id))) v->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Parameter(StringToHash(name), AnimatorParameterType::Bool, name);
    return v && v->b;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Parameter(StringToHash(name), AnimatorParameterType::Float, name)) v->f = value;
}
void Animator::SetFloat(int id, float value) {
    if (Value* v = Parameter(id, AnimatorParameterType::Float, HashLabel(id))) v->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Parameter(StringToHash(name), AnimatorParameterType::Float, name);
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Parameter(StringToHash(name), AnimatorParameterType::Int, name)) v->i = value;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = Parameter(id, AnimatorParameterType::Int, HashLabel(id))) v->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = Parameter(StringToHash(name), AnimatorParameterType::Int, name);
    return v ? v->i : 0;
}

// ---- states -----------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int, float normalizedTime) {
    Enter(StringToHash(stateName), stateName, normalizedTime);
}

void Animator::Play(int stateHash, int, float normalizedTime) {
    Enter(stateHash, HashLabel(stateHash), normalizedTime);
}

void Animator::Enter(int stateHash, std::string_view label, float normalizedTime) {
    const int state = controller_ ? controller_->FindState(stateHash) : -1;
    if (state < 0) {
        Log::Warning("Animator on \"" + gameObject().name() + "\" has no state \"" +
                     std::string(label) + "\"");
        return;
    }
    // Reached only for a known state, so a wrong name leaves a running blend alone.
    next_ = {};
    if (normalizedTime == kKeepTime) {
        if (current_.state != state) current_ = {state, 0};
        return;
    }
    // A normalised 0.5 on a 2 second state gives a time of 1 second. Naming the playing state
    // restarts it there, fresh again.
    current_ = {state, double(normalizedTime) * controller_->states()[state].length()};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    if (!controller_ || current_.state < 0) return {};
    const AnimatorState& s = StateOf(current_);
    return {s.hash,     s.fullPathHash, static_cast<float>(NormalizedTime(current_)),
            s.length(), s.speed,        s.loops()};
}

bool Animator::IsInTransition(int) const {
    return next_.state >= 0;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Rebuilt with one entry per parameter, in the same order, because conditions index both lists
    // with the same number.
    values_.clear();
    current_ = next_ = {};
    if (!controller_) return;
    for (const auto& p : controller_->parameters())
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    current_ = {controller_->defaultState(), 0};
    // Before Awake the binding is left to Awake; afterwards a new controller's clips must be bound
    // here.
    if (bound_) BindClips();
}

void Animator::Awake() {
    BindClips();
    bound_ = true;
}

void Animator::BindClips() {
    if (!controller_) return;
    for (const auto& s : controller_->states()) mixer_.Bind(transform(), s.clip);
}

// ---- evaluation -------------------------------------------------------------------------------

double Animator::NormalizedTime(const Playback& p) const {
    return p.time / StateOf(p).length();
}

void Animator::Advance(Playback& p, float dt) {
    const AnimatorState& s = StateOf(p);
    const double from = p.time;
    p.time += double(dt) * s.speed;
    const bool fresh = p.fresh;
    // Stays fresh while the time has not moved, as with a zero step, so the first step that does
    // move still reaches AdvanceClip as fresh.
    p.fresh = fresh && p.time == from;
    if (!s.clip) return;
    passed_.clear();
    AdvanceClip(*s.clip, s.wrap(), from, p.time, fresh, passed_);
    events_.Add(s.clip, passed_);
}

void Animator::LateUpdate() {
    if (!controller_ || current_.state < 0) return;
    const float dt = AnimationDeltaTime(updateMode_) * speed_;
    // Taken before Advance, since TryTransitions needs both ends of the interval this frame
    // covered.
    double before = NormalizedTime(current_);
    Advance(current_, dt);
    if (next_.state >= 0) {
        const double nextBefore = NormalizedTime(next_);
        Advance(next_, dt);
        blendElapsed_ += dt;
        if (blendElapsed_ >= blendDuration_) {
            // The blended-in state keeps its time and does not restart. The interval has to change
            // with it, or exit times would be tested against the old state's clock.
            current_ = next_;
            next_ = {};
            before = nextBefore;
        }
    }
    if (next_.state < 0) TryTransitions(before, NormalizedTime(current_));
    WritePose();
    // Comes last because a receiver may call Play or set parameters; such a change shows in the
    // pose from the next evaluation on.
    events_.Send(*this);
}

// Begins at most one transition per call. Without the self check, an any-state transition whose
// condition stays true would enter its own state again and again.
void Animator::TryTransitions(double before, double after) {
    for (const auto& t : controller_->anyStateTransitions())
        if ((t.destination != current_.state || t.canTransitionToSelf) && Passes(t, before, after))
            return Begin(t);
    for (const auto& t : StateOf(current_).transitions)
        if (Passes(t, before, after)) return Begin(t);
}

bool Animator::Passes(const AnimatorTransition& t, double before, double after) const {
    if (t.hasExitTime) {
        // Below 1 on a looping state the exit point comes round every loop; otherwise the
        // transition may go any time from the exit point on.
        if (StateOf(current_).loops() && t.exitTime < 1) {
            // The first exit point at or after `before`. With exitTime 0.75 and a frame from 1.7
            // to 1.8, ceil(0.95) is 1 and the mark 1.75 lies inside; from 1.8 to 1.9 the mark is
            // 2.75 and the test fails. The upper end is excluded, so a mark on a frame boundary
            // counts once, in the later frame.
            const double mark = t.exitTime + std::ceil(before - t.exitTime);
            if (!(mark >= before && mark < after)) return false;
        } else if (after < t.exitTime) {
            return false;
        }
    }
    // True for an empty list, so an exit time alone is enough.
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const AnimatorCondition& c) { return Holds(c); });
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const Value& v = values_[c.parameter];
    const bool isFloat =
        controller_->parameters()[c.parameter].type == AnimatorParameterType::Float;
    const float number = isFloat ? v.f : static_cast<float>(v.i);
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Greater:
            return number > c.threshold;
        case AnimatorConditionMode::Less:
            return number < c.threshold;
        case AnimatorConditionMode::Equals:
            return number == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return number != c.threshold;
    }
    return false;
}

// Consumes the triggers of all the transition's conditions; bools, ints and floats keep their
// values.
void Animator::Begin(const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (controller_->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
            values_[c.parameter].b = false;
    // Jumping straight to the target also keeps a zero duration out of WritePose's division.
    if (t.duration <= 0) {
        current_ = {t.destination, 0};
        return;
    }
    next_ = {t.destination, 0};
    // The timer has already been advanced for this frame, so the pose written next still gives the
    // target weight 0.
    blendElapsed_ = 0;
    blendDuration_ = t.duration;
}

void Animator::WritePose() {
    // 0.125 seconds into a 0.5 second blend gives 0.25: the old state weighs 0.75 and the new one
    // 0.25.
    const float blend =
        next_.state >= 0 ? std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f) : 0.0f;
    const auto add = [this](const Playback& p, float weight) {
        const AnimatorState& s = StateOf(p);
        // A state without a clip adds nothing to the mix, though its time and transitions still
        // run.
        if (s.clip) mixer_.Add(*s.clip, ClipLocalTime(s.wrap(), s.length(), p.time), weight);
    };
    add(current_, 1 - blend);
    if (next_.state >= 0) add(next_, blend);
    mixer_.Apply();
}

// The controller goes through SetController, so assigning it also fills values_ and enters the
// default state.
LONGSHOT_REGISTER_TYPE(Animator) {
    type.Base<Component>();
    type.Setter("controller", &Animator::SetController);
    type.Setter("speed", &Animator::SetSpeed);
    type.Setter("updateMode", &Animator::SetUpdateMode);
}

}  // namespace engine
