/*
 * Computes one canvas-to-screen scale from the screen size, either a fixed factor or one measured
 * against a reference resolution, and registers the settings it reads.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
    // The floor keeps the scale positive even for a zero or negative factor.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-3f);
    // The ratios and logarithms below need positive sizes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
        screenHeight <= 0)
        return 1;
    const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
    const float match = math::Clamp01(matchWidthOrHeight);
    // At 1600x600 against 800x600 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

LONGSHOT_REGISTER_TYPE(CanvasScaler) {
    type.Base<Component>();
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    type.Field("scaleFactor", &CanvasScaler::scaleFactor);
    type.Field("referenceResolution", &CanvasScaler::referenceResolution);
    type.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    type.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace engine::ui
