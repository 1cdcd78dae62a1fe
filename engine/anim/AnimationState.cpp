/*
 * Keeps the playback time, weight and fade of one clip for its friend class Animation. Start and
 * Stop both rewind through SetTime, which marks the position as fresh. FadeTo only stores a fade;
 * UpdateFade has to be called with each time step to move the weight.
 */
#include "engine/anim/AnimationState.h"

#include "engine/core/Math.h"

namespace engine {

AnimationState::AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)), wrapMode_(clip_->wrapMode()) {}

float AnimationState::normalizedTime() const {
    const float l = length();
    return l > 0 ? static_cast<float>(time_ / l) : 0.0f;
}

void AnimationState::SetTime(float seconds) {
    time_ = seconds;
    fresh_ = true;
}

void AnimationState::SetWeight(float weight) {
    weight_ = weight;
    fade_.reset();
}

void AnimationState::SetClip(std::shared_ptr<AnimationClip> clip) {
    clip_ = std::move(clip);
    wrapMode_ = clip_->wrapMode();
}

void AnimationState::Start() {
    enabled_ = true;
    SetTime(0);
}

void AnimationState::Stop() {
    enabled_ = false;
    SetTime(0);
    weight_ = 0;
    fade_.reset();
}

// Replaces a fade in progress; the new one starts from the current weight.
void AnimationState::FadeTo(float target, float rate, bool stopAtZero) {
    fade_ = Fade{target, rate, stopAtZero};
}

bool AnimationState::UpdateFade(float dt) {
    if (!fade_) return true;
    weight_ = math::MoveTowards(weight_, fade_->target, fade_->rate * dt);
    if (weight_ != fade_->target) return true;
    // Only a stopAtZero fade that ends at 0 returns false; without the flag a fade to 0 returns
    // true.
    const bool fadedOut = fade_->stopAtZero && weight_ == 0;
    fade_.reset();
    return !fadedOut;
}

}  // namespace engine
