/*
 * Connects a UITween to a transform: a derived effect calls Begin or BeginAtSpeed, and each Update
 * steps the tween and writes its value to the chosen channel. The start values are read from the
 * transform at that call, so a change to the starting pose has to come before it. Beginning again
 * replaces the running tween.
 */
#include "game/uifx/TweenEffect.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game::uifx {

void TweenEffect::Begin(Channel channel, const engine::Vector3& target, float duration, Ease ease,
                        LoopType loop) {
    channel_ = channel;
    // Cleared so that the new tween reports its own first run.
    firstRunReported_ = false;
    tween_.emplace(Current(channel), target, duration, ease, loop);
}

void TweenEffect::BeginAtSpeed(Channel channel, const engine::Vector3& target, float speed,
                               Ease ease, LoopType loop) {
    Begin(channel, target, UITween::DurationAt(Current(channel), target, speed), ease, loop);
}

engine::Vector3 TweenEffect::Current(Channel channel) const {
    switch (channel) {
        case Channel::Position:
            return transform().position();
        case Channel::Rotation:
            return transform().localEulerAngles();
        case Channel::Scale:
            return transform().localScale();
    }
    return {};
}

void TweenEffect::Apply(const engine::Vector3& value) {
    switch (channel_) {
        case Channel::Position:
            transform().SetPosition(value);
            break;
        case Channel::Rotation:
            transform().SetLocalEulerAngles(value);
            break;
        case Channel::Scale:
            transform().SetLocalScale(value);
            break;
    }
}

void TweenEffect::Update() {
    if (!tween_) return;
    Apply(tween_->Step(engine::Time::deltaTime()));
    if (tween_->firstRunDone() && !firstRunReported_) {
        // Set before the hook runs, because the hook may call Begin, which clears the flag for the
        // next tween; setting it afterwards would silence that tween's report.
        firstRunReported_ = true;
        OnFirstRunDone();
    }
}

}  // namespace game::uifx
