/*
 * Turns an easing's name into a plain function pointer once, when the curve is built, so
 * evaluating needs no lookup. Ease gives the tweeny easings one signature, kEasings lists them by
 * name, and Find serves both the constructor and IsKnown, so the two agree on what is known.
 */
#include "game/bullettime/EasingCurve.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <array>
#include <utility>

namespace game {
namespace {

using tweeny::easing;

template <class E>
float Ease(float p) {
    return E::run(p, 0.0f, 1.0f);
}

// The size must match the entries: a surplus slot would hold a null name, which Find cannot
// compare.
constexpr std::array<std::pair<const char*, float (*)(float)>, 16> kEasings = {{
    {"linear", Ease<easing::linearEasing>},
    {"quadraticIn", Ease<easing::quadraticInEasing>},
    {"quadraticOut", Ease<easing::quadraticOutEasing>},
    {"quadraticInOut", Ease<easing::quadraticInOutEasing>},
    {"cubicIn", Ease<easing::cubicInEasing>},
    {"cubicOut", Ease<easing::cubicOutEasing>},
    {"cubicInOut", Ease<easing::cubicInOutEasing>},
    {"quarticIn", Ease<easing::quarticInEasing>},
    {"quarticOut", Ease<easing::quarticOutEasing>},
    {"quarticInOut", Ease<easing::quarticInOutEasing>},
    {"sinusoidalIn", Ease<easing::sinusoidalInEasing>},
    {"sinusoidalOut", Ease<easing::sinusoidalOutEasing>},
    {"sinusoidalInOut", Ease<easing::sinusoidalInOutEasing>},
    {"exponentialIn", Ease<easing::exponentialInEasing>},
    {"exponentialOut", Ease<easing::exponentialOutEasing>},
    {"exponentialInOut", Ease<easing::exponentialInOutEasing>},
}};

float (*Find(const std::string& name))(float) {
    for (const auto& [known, ease] : kEasings)
        if (name == known) return ease;
    return nullptr;
}

}  // namespace

bool EasingCurve::IsKnown(const std::string& name) {
    return Find(name) != nullptr;
}

// name_ is declared before ease_, so Find reads the string already moved in.
EasingCurve::EasingCurve(std::string name) : name_(std::move(name)), ease_(Find(name_)) {
    if (!ease_) throw engine::FieldError("unknown easing \"" + name_ + "\"");
}

float EasingCurve::Evaluate(float progress) const {
    // Progress outside the range is held at the ends: 1.2 evaluates as 1.
    const float p = std::clamp(progress, 0.0f, 1.0f);
    return ease_ ? ease_(p) : p;
}

}  // namespace game
