#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

namespace game {

// An authored easing of an interpolation: maps progress 0..1 to a fraction, by the name of a
// Penner easing ("linear", "sinusoidalInOut", "cubicOut", ...). No name means linear.
class EasingCurve {
public:
    EasingCurve() = default;
    // False for a name that is no known easing.
    static bool IsKnown(const std::string& name);
    // Throws engine::FieldError for an unknown name.
    explicit EasingCurve(std::string name);

    float Evaluate(float progress) const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
    float (*ease_)(float) = nullptr;
};

}  // namespace game

template <>
struct engine::FieldIO<game::EasingCurve> {
    static void Read(const Json& j, game::EasingCurve& out, LoadContext&) {
        if (j.is_null()) {
            out = game::EasingCurve();
            return;
        }
        if (!j.is_string()) throw FieldError("expected the name of an easing");
        out = game::EasingCurve(j.get<std::string>());
    }
};
