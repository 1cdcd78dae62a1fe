#pragma once
// The base of the components that place their object's active children: padding inside the
// rectangle, and where the children's block sits when it does not fill the space.
// Children are placed by their top-left corner: a laid-out child gets anchors (0, 1).
//
// Padding is written as one number for all four sides, {"left": 8, "top": 4, ...}, or
// [left, right, top, bottom].
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/TextGenerator.h"

namespace engine::ui {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    // Along an axis: the side a layout starts from (left, top) and both sides together.
    float start(int axis) const { return axis == 0 ? left : top; }
    float total(int axis) const { return axis == 0 ? horizontal() : vertical(); }
    static void Describe(FieldTable<RectOffset>& t);
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    bool TakesFrameSteps() const override { return false; }

    // The group's own size for its children, padding included.
    virtual float CalculateSize(const RectTransform& self, int axis,
                                LayoutUtility::Size kind) const = 0;
    // Sizes and places the layout children inside the rectangle.
    virtual void SetLayout(RectTransform& self) const = 0;

protected:
    // 0 at the start of the axis (left, top), 0.5 centred, 1 at the end (right, bottom).
    float AlignmentOnAxis(int axis) const;
    // `position` from the parent's left or top edge, inside the padding's start included.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
};

}  // namespace engine::ui

template <>
struct engine::FieldIO<engine::ui::RectOffset> {
    static void Read(const Json& j, engine::ui::RectOffset& out, LoadContext& ctx);
};
