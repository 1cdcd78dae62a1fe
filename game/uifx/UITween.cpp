/*
 * Moves a progress fraction between two value triples, bends it with an easing curve and returns
 * the blend. Step does the advancing and looping, while value only reads. Progress is stored
 * before easing, so time runs evenly and the curve shapes only the result; a backward run retraces
 * the same curve because only the progress falls.
 */
#include "game/uifx/UITween.h"

#include <array>
#include <cmath>
#include <utility>

#include <tweeny/tweeny.h>

namespace game::uifx {

namespace {

// Each tweeny curve has a type of its own, hence the template; running it from 0 to 1 yields the
// eased fraction itself.
template <class Curve>
float Run(const Curve& curve, float p) {
    return curve.run(p, 0.0f, 1.0f);
}

// The size is written by hand: a new curve needs a higher count and an entry here, and a case in
// Eased.
constexpr std::array<std::pair<std::string_view, Ease>, 31> kNames{{
    {"Linear", Ease::Linear},           {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},   {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},       {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo},           {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},     {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},         {"InOutCirc", Ease::InOutCirc},
    {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
    {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
}};

}  // namespace

// The match is exact, case included; an unlisted name gives no value, not Linear.
std::optional<Ease> EaseNamed(std::string_view name) {
    for (const auto& [n, ease] : kNames)
        if (n == name) return ease;
    return std::nullopt;
}

// Back and elastic curves leave the range 0 to 1 on the way, so a blended value can pass the
// target or dip behind the start.
float Eased(Ease ease, float p) {
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return Run(E::linear, p);
        case Ease::InSine:
            return Run(E::sinusoidalIn, p);
        case Ease::OutSine:
            return Run(E::sinusoidalOut, p);
        case Ease::InOutSine:
            return Run(E::sinusoidalInOut, p);
        case Ease::InQuad:
            return Run(E::quadraticIn, p);
        case Ease::OutQuad:
            return Run(E::quadraticOut, p);
        case Ease::InOutQuad:
            return Run(E::quadraticInOut, p);
        case Ease::InCubic:
            return Run(E::cubicIn, p);
        case Ease::OutCubic:
            return Run(E::cubicOut, p);
        case Ease::InOutCubic:
            return Run(E::cubicInOut, p);
        case Ease::InQuart:
            return Run(E::quarticIn, p);
        case Ease::OutQuart:
            return Run(E::quarticOut, p);
        case Ease::InOutQuart:
            return Run(E::quarticInOut, p);
        case Ease::InQuint:
            return Run(E::quinticIn, p);
        case Ease::OutQuint:
            return Run(E::quinticOut, p);
        case Ease::InOutQuint:
            return Run(E::quinticInOut, p);
        case Ease::InExpo:
            return Run(E::exponentialIn, p);
        case Ease::OutExpo:
            return Run(E::exponentialOut, p);
        case Ease::InOutExpo:
            return Run(E::exponentialInOut, p);
        case Ease::InCirc:
            return Run(E::circularIn, p);
        case Ease::OutCirc:
            return Run(E::circularOut, p);
        case Ease::InOutCirc:
            return Run(E::circularInOut, p);
        case Ease::InBack:
            return Run(E::backIn, p);
        case Ease::OutBack:
            return Run(E::backOut, p);
        case Ease::InOutBack:
            return Run(E::backInOut, p);
        case Ease::InElastic:
            return Run(E::elasticIn, p);
        case Ease::OutElastic:
            return Run(E::elasticOut, p);
        case Ease::InOutElastic:
            return Run(E::elasticInOut, p);
        case Ease::InBounce:
            return Run(E::bounceIn, p);
        case Ease::OutBounce:
            return Run(E::bounceOut, p);
        case Ease::InOutBounce:
            return Run(E::bounceInOut, p);
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return p;
}

UITween::UITween(const engine::Vector3& from, const engine::Vector3& to, float duration, Ease ease,
                 LoopType loop)
    : from_(from), to_(to), ease_(ease), duration_(duration), loop_(loop) {}

float UITween::DurationAt(const engine::Vector3& from, const engine::Vector3& to, float speed) {
    // Avoids dividing by zero; Step takes a duration of 0 as already at the target.
    if (speed <= 0) return 0;
    // The distance spans all three components: from (0, 0, 5) to (0, 0, -5) at speed 45 it gives
    // 10 / 45, about 0.22 s.
    return engine::math::Distance(from, to) / speed;
}

engine::Vector3 UITween::value() const {
    return from_ + (to_ - from_) * Eased(ease_, progress_);
}

// Progress is a fraction of the duration, so any frame time steps it exactly; what runs past
// an end carries into the next run.
engine::Vector3 UITween::Step(float seconds) {
    if (duration_ <= 0) {
        firstRunDone_ = true;
        progress_ = 1;
        return value();
    }
    // Counted in runs from here on: 0.75 s of a 0.5 s tween is 1.5 runs.
    float left = seconds / duration_;
    // Whole back-and-forth cycles end where they began.
    if (left > 2) {
        // More than two runs must have reached the target at least once. Dropping whole pairs
        // keeps the loop below short after a long frame: 5.5 runs become 1.5 and end at the same
        // place.
        firstRunDone_ = true;
        left = std::fmod(left, 2.0f);
    }
    while (left > 0) {
        // The part of this run still ahead. At progress 0.8 going forward with 0.5 left, 0.2
        // reaches the end and 0.3 carries over: a yoyo turns back to 0.7, a restart stands at 0.3.
        const float room = forward_ ? 1.0f - progress_ : progress_;
        // Landing exactly on the end finishes the run, so a restart then shows the start values
        // and a yoyo the target.
        if (left < room) {
            progress_ += forward_ ? left : -left;
            break;
        }
        left -= room;
        if (forward_) firstRunDone_ = true;
        if (loop_ == LoopType::Restart) {
            progress_ = 0;
        } else {
            progress_ = forward_ ? 1.0f : 0.0f;
            forward_ = !forward_;
        }
    }
    return value();
}

}  // namespace game::uifx
