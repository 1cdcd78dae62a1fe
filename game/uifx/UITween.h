#pragma once
// One endless tween of three values (a position, an angle triple or a scale) on tweeny, with the
// loop modes and easing curves the motion effects ask for.
#include <optional>
#include <string_view>

#include <tweeny/tweeny.h>

#include "engine/core/Math.h"

namespace game::uifx {

// The standard Penner curves, named as tweening tools name them ("OutSine", "OutElastic").
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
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
    tweeny::tween<float, float, float> tween_;
    float duration_;
    LoopType loop_;
    bool firstRunDone_ = false;
};

}  // namespace game::uifx
