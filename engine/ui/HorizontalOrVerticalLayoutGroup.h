#pragma once
// Children in a row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup), `spacing` apart,
// in sibling order (a column runs top to bottom).
//
// Per axis: `childControlWidth`/`Height` sizes each child to its preferred size (shrinking
// towards its minimum when the row does not fit), otherwise a child keeps its own size;
// `childForceExpandWidth`/`Height` spreads the spare room: along the row every child's slot
// grows by an equal share (the child with it when its size is controlled), across the row a
// controlled child fills the height. Without expansion the block sits by `childAlignment`.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    float CalculateSize(const RectTransform& self, int axis,
                        LayoutUtility::Size kind) const override;
    void SetLayout(RectTransform& self) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

private:
    bool controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool expands(int axis) const {
        return axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    }
    float ChildSize(const RectTransform& child, int axis, LayoutUtility::Size kind) const;
    void LayoutAlong(RectTransform& self, const std::vector<RectTransform*>& children) const;
    void LayoutAcross(RectTransform& self, const std::vector<RectTransform*>& children) const;

    int mainAxis_;
};

}  // namespace engine::ui
