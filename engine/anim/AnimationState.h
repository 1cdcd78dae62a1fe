#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/AnimationClip.h"

namespace engine {

// The playback of one clip of an Animation: what animation["Walk"] gives.
class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<AnimationClip> clip);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_->length(); }

    // Seconds since the clip started, times its speed; it runs on past the length while the clip
    // loops. Setting it jumps without firing the events in between.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    float normalizedTime() const;
    void SetNormalizedTime(float t) { SetTime(t * length()); }
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    float weight() const { return weight_; }
    void SetWeight(float weight);  // ends a fade in progress
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    // A playing state; enabling one plays it from its time at its weight, beside the others.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    friend class Animation;
    struct Fade {
        float target;
        float rate;  // weight per second
        bool stopAtZero;
    };

    void SetClip(std::shared_ptr<AnimationClip> clip);
    void Start();  // from the beginning
    void Stop();   // and rewind
    void FadeTo(float target, float rate, bool stopAtZero);
    // Moves the weight toward the fade's target; false once a fade-out has reached zero.
    bool UpdateFade(float dt);

    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    double time_ = 0;
    bool fresh_ = true;  // not moved since it started or jumped
    float speed_ = 1;
    float weight_ = 0;
    WrapMode wrapMode_;
    bool enabled_ = false;
    std::optional<Fade> fade_;
};

}  // namespace engine
