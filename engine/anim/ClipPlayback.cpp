#include "engine/anim/ClipPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "engine/core/Time.h"

namespace engine {
namespace {

// A looping clip shorter than this would pass its events without end in one frame: it plays once.
constexpr double kShortestLoop = 1e-4;

struct Interval {
    double lo, hi;
    bool loClosed, hiClosed;
    bool Contains(double t) const {
        return (t > lo || (loClosed && t == lo)) && (t < hi || (hiClosed && t == hi));
    }
};

// One passing of an event: `cycle` orders the passes that meet at a loop's seam (the end of one
// loop before the start of the next).
struct Pass {
    double at;
    int64_t cycle;
    size_t index;
    auto Key() const { return std::tie(at, cycle, index); }
};

bool Loops(WrapMode wrap, double length) {
    return (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) && length >= kShortestLoop;
}

// The passes of an event at `offset` into each period that fall inside the interval.
void AddPasses(double offset, int leg, int legs, double period, size_t index, const Interval& iv,
               std::vector<Pass>& out) {
    if (period == 0) {
        if (iv.Contains(offset)) out.push_back({offset, 0, index});
        return;
    }
    const auto first = static_cast<int64_t>(std::floor((iv.lo - offset) / period));
    const auto last = static_cast<int64_t>(std::ceil((iv.hi - offset) / period));
    for (int64_t k = first; k <= last; ++k) {
        const double at = offset + static_cast<double>(k) * period;
        if (iv.Contains(at)) out.push_back({at, k * legs + leg, index});
    }
}

// A ping-pong passes an inner event twice per period (forward, then back); its turning points
// once.
void CollectPasses(const std::vector<AnimationEvent>& events, WrapMode wrap, double length,
                   const Interval& iv, std::vector<Pass>& out) {
    const bool loops = Loops(wrap, length);
    const bool pingPong = loops && wrap == WrapMode::PingPong;
    const double period = !loops ? 0 : pingPong ? 2 * length : length;
    const int legs = pingPong ? 2 : 1;
    for (size_t i = 0; i < events.size(); ++i) {
        const double e = events[i].time;
        if (e < 0 || e > length) continue;
        AddPasses(e, 0, legs, period, i, iv, out);
        if (pingPong && e > 0 && e < length) AddPasses(2 * length - e, 1, legs, period, i, iv, out);
    }
}

}  // namespace

float AnimationDeltaTime(AnimationUpdateMode mode) {
    return mode == AnimationUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                     : Time::deltaTime();
}

float ClipLocalTime(WrapMode wrap, float length, double time) {
    if (length <= 0) return 0;
    if (!Loops(wrap, length)) return static_cast<float>(std::clamp(time, 0.0, double(length)));
    const double period = wrap == WrapMode::PingPong ? 2.0 * length : double(length);
    double t = std::fmod(time, period);
    if (t < 0) t += period;
    if (t > length) t = period - t;
    return static_cast<float>(t);
}

bool AdvanceClip(const AnimationClip& clip, WrapMode wrap, double from, double to, bool fresh,
                 std::vector<const AnimationEvent*>& passed) {
    if (to == from) return false;
    const double length = clip.length();
    const bool forward = to > from;
    bool atEnd = false;
    Interval iv{};
    if (Loops(wrap, length)) {
        iv = forward ? Interval{from, to, true, false} : Interval{to, from, false, true};
    } else if (forward) {
        // A step that stopped exactly on the end already fired the end's events.
        atEnd = to >= length;
        iv = {from, atEnd ? length : to, !(from == length && length > 0), atEnd};
    } else {
        atEnd = to <= 0;
        iv = {atEnd ? 0 : to, from, atEnd, !(from == 0 && length > 0)};
    }
    std::vector<Pass> passes;
    CollectPasses(clip.events(), wrap, length, iv, passes);
    if (fresh && wrap == WrapMode::Loop) {
        // A loop just started has no previous loop whose end would meet it at `from`.
        const double behind = forward ? length : 0;
        std::erase_if(passes, [&](const Pass& p) {
            return p.at == from && clip.events()[p.index].time == behind;
        });
    }
    std::sort(passes.begin(), passes.end(), [forward](const Pass& a, const Pass& b) {
        return forward ? a.Key() < b.Key() : b.Key() < a.Key();
    });
    for (const Pass& p : passes) passed.push_back(&clip.events()[p.index]);
    return atEnd;
}

}  // namespace engine
