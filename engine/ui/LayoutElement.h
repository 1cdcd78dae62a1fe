#pragma once
#include "engine/core/Component.h"

namespace engine::ui {

// Overrides the sizes a layout group or a content size fitter reads from an object (its text,
// its own layout group). Negative values leave a size to the object's content; `ignoreLayout`
// takes the object out of its parent's layout group altogether.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;

    bool TakesFrameSteps() const override { return false; }
};

}  // namespace engine::ui
