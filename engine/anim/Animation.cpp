/*
 * Keeps one state per clip name and blends the enabled ones into a single pose each frame. Play,
 * CrossFade and PlayQueued change the states and the queue. LateUpdate then advances the enabled
 * states, gives their weighted poses to the mixer, stops those that ended, starts a queued one and
 * sends the events passed. Awake binds the clips to the transform tree first, and clips added
 * later are bound as they come.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/JsonFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

bool Animation::Play() {
    if (defaultClip_.empty()) {
        Log::Warning("Animation on \"" + gameObject().name() + "\" has no default clip to play");
        return false;
    }
    return Play(defaultClip_);
}

// The name is looked up before anything changes, so an unknown clip leaves the queue and the
// playing clips as they were.
bool Animation::Play(std::string_view name) {
    AnimationState* state = FindOrWarn(name);
    if (!state) return false;
    queue_.clear();
    for (auto& other : states_)
        if (other.get() != state) other->Stop();
    if (!state->enabled_) state->Start();
    state->SetWeight(1);
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    if (fadeLength <= 0) {
        Play(name);
        return;
    }
    AnimationState* state = FindOrWarn(name);
    if (!state) return;
    queue_.clear();
    if (!state->enabled_) state->Start();
    // A constant rate, so asking for the same fade every frame does not slow it down.
    const float rate = 1 / fadeLength;
    // With a fadeLength of 0.25 the rate is 4 per second, so a state already at weight 0.5 reaches
    // 1 in 0.125 s.
    state->FadeTo(1, rate, false);
    for (auto& other : states_)
        if (other.get() != state && other->enabled_) other->FadeTo(0, rate, true);
}

AnimationState* Animation::PlayQueued(std::string_view name) {
    AnimationState* state = FindOrWarn(name);
    if (!state) return nullptr;
    // The queue waits for every state to be disabled, so a looping clip holds it back until
    // something stops that clip.
    if (isPlaying())
        queue_.push_back(state);
    else
        Play(name);
    return state;
}

void Animation::Stop() {
    queue_.clear();
    for (auto& s : states_) s->Stop();
}

// Leaves the queue alone, so if this was the last playing clip a queued one starts at the next
// LateUpdate.
void Animation::Stop(std::string_view name) {
    if (AnimationState* state = GetState(name)) state->Stop();
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [name](const auto& s) { return s->name_ == name && s->enabled_; });
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

AnimationState* Animation::FindOrWarn(std::string_view name) {
    AnimationState* state = GetState(name);
    if (!state)
        Log::Warning("Animation on \"" + gameObject().name() + "\" has no clip \"" +
                     std::string(name) + "\"");
    return state;
}

// A null clip is ignored. A known name keeps its state object and swaps the clip inside it, so
// pointers callers got from GetState stay valid.
void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) return;
    if (name.empty()) name = clip->name();
    // Before Awake nothing is bound here, as Awake binds all the states at once.
    if (bound_) mixer_.Bind(transform(), clip);
    if (AnimationState* existing = GetState(name))
        existing->SetClip(std::move(clip));
    else
        states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(clip)));
}

void Animation::SetClips(std::vector<std::shared_ptr<AnimationClip>> clips) {
    // The queue holds raw pointers into states_, so it must be emptied before the states are
    // destroyed.
    queue_.clear();
    states_.clear();
    for (auto& clip : clips) AddClip(std::move(clip));
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) {
    AnimationState* state = GetState(name);
    return state ? state->clip() : nullptr;
}

std::shared_ptr<AnimationClip> Animation::clip() {
    return GetClip(defaultClip_);
}

// Null forgets the default name but keeps the clips. The name is read before the clip is moved
// away.
void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip) {
        defaultClip_.clear();
        return;
    }
    defaultClip_ = clip->name();
    AddClip(std::move(clip));
}

void Animation::Awake() {
    // Binding here takes the authored pose of every animated object as its rest pose.
    for (const auto& s : states_) mixer_.Bind(transform(), s->clip());
    bound_ = true;
    // The default is held by name and checked this late, so "clip" may be read before "clips".
    if (!defaultClip_.empty() && !GetState(defaultClip_))
        Log::Warning("Animation on \"" + gameObject().name() + "\": default clip \"" +
                     defaultClip_ + "\" is not among its clips");
}

void Animation::OnEnable() {
    if (autoPlayed_) return;
    // Set even when nothing is started, so enabling the component again does not replay the
    // default clip.
    autoPlayed_ = true;
    if (playAutomatically_ && !defaultClip_.empty() && !isPlaying()) Play();
}

void Animation::LateUpdate() {
    const float dt = AnimationDeltaTime(updateMode_);
    // Ended states are collected and stopped after Apply, so their last frame still counts in the
    // pose. StartQueued comes after that because it needs them disabled.
    std::vector<AnimationState*> ended;
    for (auto& s : states_)
        if (s->enabled_) AdvanceState(*s, dt, ended);
    mixer_.Apply();
    for (AnimationState* s : ended) s->Stop();
    StartQueued();
    // Sent last, when the loops over states_ and `ended` are done, so an operation that plays or
    // replaces clips cannot upset them.
    events_.Send(*this);
}

void Animation::AdvanceState(AnimationState& s, float dt, std::vector<AnimationState*>& ended) {
    const double from = s.time_;
    s.time_ += double(dt) * s.speed_;
    passed_.clear();
    const bool atEnd = AdvanceClip(*s.clip_, s.wrapMode_, from, s.time_, s.fresh_, passed_);
    // Stays set while time has not moved, so a frame with a delta of 0 does not use up the fresh
    // start.
    s.fresh_ = s.fresh_ && s.time_ == from;
    events_.Add(s.clip_, passed_);
    const bool fadedOut = !s.UpdateFade(dt);
    // A clip that plays once shows its last frame on the frame it ends.
    mixer_.Add(*s.clip_, ClipLocalTime(s.wrapMode_, s.length(), s.time_), s.weight_);
    // Reaching the end stops Once clips; in the other modes a state runs on until it is stopped or
    // faded out.
    if (fadedOut || (atEnd && s.wrapMode_ == WrapMode::Once)) ended.push_back(&s);
}

void Animation::StartQueued() {
    if (queue_.empty() || isPlaying()) return;
    AnimationState* next = queue_.front();
    queue_.pop_front();
    next->Start();
    next->SetWeight(1);
}

namespace {

// A faulty entry is reported and skipped while the rest still load. Of two clips with one name the
// first is kept; passed on to AddClip, the second would replace it.
void ReadClips(Animation& animation, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list of clip paths or clip objects");
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (size_t i = 0; i < j.size(); ++i) {
        animjson::FieldScope scope(ctx, animjson::Index("", i));
        try {
            std::shared_ptr<AnimationClip> clip;
            ReadField(j[i], clip, ctx);
            if (!clip) continue;
            const bool taken = std::any_of(clips.begin(), clips.end(), [&](const auto& c) {
                return c->name() == clip->name();
            });
            if (taken)
                ctx.Error("a second clip named \"" + clip->name() + "\"");
            else
                clips.push_back(std::move(clip));
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    animation.SetClips(std::move(clips));
}

}  // namespace

LONGSHOT_REGISTER_TYPE(Animation) {
    type.Base<Component>();
    type.Field("clips", ReadClips);
    // In JSON "clip" is a name, so it goes to SetDefaultClip and not to SetClip, which takes a
    // clip object.
    type.Setter("clip", &Animation::SetDefaultClip);
    type.Setter("playAutomatically", &Animation::SetPlayAutomatically);
    type.Setter("updateMode", &Animation::SetUpdateMode);
    type.Operation("Play", [](Animation& a) { a.Play(); });
    type.Operation("Stop", [](Animation& a) { a.Stop(); });
}

}  // namespace engine
