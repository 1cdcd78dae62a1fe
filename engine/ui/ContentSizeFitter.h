#pragma once
// Sizes its object to its content along each axis: to the minimum or preferred size that
// LayoutUtility reads (a Text's string, a layout group's children), or leaves the axis alone.
// The width is fitted first, so wrapped text takes the height it needs at that width.
// Scene files write the modes by name: "Unconstrained", "MinSize", "PreferredSize".
#include "engine/core/Component.h"

namespace engine::ui {

class RectTransform;

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    bool TakesFrameSteps() const override { return false; }
    void Fit(RectTransform& rt) const;
};

}  // namespace engine::ui
