#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// How a canvas on the same object maps canvas units to screen pixels.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // How ScaleWithScreenSize meets a screen of another shape: blend the two sides, or scale
    // by the smaller ratio so the whole reference rectangle stays on screen (the canvas then
    // grows past it along the longer side).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // ConstantPixelSize
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height; between blends the two on a log scale, so a screen
    // twice as wide and half as high as the reference keeps scale 1 at 0.5.
    float matchWidthOrHeight = 0;

    float ScaleFor(int screenWidth, int screenHeight) const;
    bool TakesFrameSteps() const override { return false; }
};

}  // namespace engine::ui
