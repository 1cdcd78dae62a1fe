#pragma once
// One endless tween of three values (a position, an angle triple or a scale) with the loop modes
// the motion effects ask for, eased by tweeny's Penner curves. The progress is kept here in full
// precision: tweeny's own tween renders whole steps of at most 65535 a run, too coarse for a
// spin that lasts half an hour a run.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace game::uifx {

// The standard Penner curves, named as tweening tools name them ("OutSine", "OutElastic").
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
std::optional<Ease> EaseNamed(std::string_view name);
float Eased(Ease ease, float progress);  // 0 at 0, 1 at 1

enum class LoopType {
    Restart,  // from the start values again each time it ends
    Yoyo,     // forward, then backward, endlessly
};

class UITween {
public:
    UITween(const engine::Vector3& from, const engine::Vector3& to, float duration, Ease ease,
            LoopType loop);
    // The duration that covers the distance between the values at `speed` units a second.
    static float DurationAt(const engine::Vector3& from, const engine::Vector3& to, float speed);

    // Advances by `seconds`; the value to show now.
    engine::Vector3 Step(float seconds);
    engine::Vector3 value() const;
    float duration() const { return duration_; }
    // Whether the first run from the start values to the target has ended.
    bool firstRunDone() const { return firstRunDone_; }

private:
    engine::Vector3 from_, to_;
    Ease ease_;
    float duration_;
    LoopType loop_;
    float progress_ = 0;  // 0 at the start values, 1 at the target
    bool forward_ = true;
    bool firstRunDone_ = false;
};

}  // namespace game::uifx
