/*
 * Resizes a rectangle along each constrained axis to the size LayoutUtility reports for it, and
 * registers the two fit modes as fields.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

void ContentSizeFitter::Fit(RectTransform& rt) const {
    // Indexed by axis, 0 for horizontal and 1 for vertical. The height is measured only after the
    // new width has been set, so this order must stay.
    const FitMode modes[] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const float size = modes[axis] == FitMode::MinSize
                               ? LayoutUtility::GetMinSize(rt, axis)
                               : LayoutUtility::GetPreferredSize(rt, axis);
        rt.SetSizeWithCurrentAnchors(
            axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    }
}

LONGSHOT_REGISTER_TYPE(ContentSizeFitter) {
    type.Base<Component>();
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    type.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine::ui
