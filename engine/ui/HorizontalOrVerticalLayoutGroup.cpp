/*
 * Measures and places the children of a row or column with one code path: axis 0 is horizontal, 1
 * is vertical, and mainAxis_ is the one the children follow each other on. CalculateSize reports
 * the room the group needs, while SetLayout writes sizes and positions into the children. Both
 * read child sizes through ChildSize, so measuring and placing agree on whether a child is asked
 * for its layout size or keeps its current rectangle.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

using LayoutUtility::Size;

namespace {

float RectSize(const RectTransform& rt, int axis) {
    const Rect r = rt.rect();
    return axis == 0 ? r.width : r.height;
}

}  // namespace

// Without control `kind` makes no difference: minimum and preferred are both the child's current
// size, so such a child cannot shrink.
float HorizontalOrVerticalLayoutGroup::ChildSize(const RectTransform& child, int axis,
                                                 Size kind) const {
    return controls(axis) ? LayoutUtility::GetSize(child, axis, kind) : RectSize(child, axis);
}

// Adds sizes up along the main axis and takes the largest across it. Two children of 30 and 50
// with spacing 10 and no padding need 90 along and 50 across.
float HorizontalOrVerticalLayoutGroup::CalculateSize(const RectTransform& self, int axis,
                                                     Size kind) const {
    const auto children = LayoutUtility::LayoutChildren(self);
    float content = 0;
    for (const RectTransform* child : children) {
        const float size = ChildSize(*child, axis, kind);
        content = axis == mainAxis_ ? content + size : std::max(content, size);
    }
    // With no children, size() - 1 would wrap around to a huge unsigned number; an empty group is
    // just its padding.
    if (axis == mainAxis_ && children.size() > 1)
        content += spacing * static_cast<float>(children.size() - 1);
    return padding.total(axis) + content;
}

// The empty check protects LayoutAlong, which subtracts one from the count and divides by it. In a
// row, going along first also means widths are set before heights are read, so wrapped text is
// measured at its new width.
void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) const {
    const auto children = LayoutUtility::LayoutChildren(self);
    if (children.empty()) return;
    LayoutAlong(self, children);
    LayoutAcross(self, children);
}

void HorizontalOrVerticalLayoutGroup::LayoutAlong(
    RectTransform& self, const std::vector<RectTransform*>& children) const {
    const int axis = mainAxis_;
    const float available = RectSize(self, axis) - padding.total(axis);
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    std::vector<float> sizes;
    float preferred = 0, minimum = 0;
    for (const RectTransform* child : children) {
        sizes.push_back(ChildSize(*child, axis, Size::Preferred));
        preferred += sizes.back();
        minimum += ChildSize(*child, axis, Size::Min);
    }
    // A controlled row too long for the space shrinks each child towards its minimum.
    if (controls(axis) && preferred + gaps > available && preferred > minimum) {
        // With 100 available, gaps of 10, preferred 120 and minimum 60, t is (100 - 10 - 60) / 60
        // = 0.5: each child ends halfway between its minimum and preferred size, and the row fills
        // exactly 100. When even the minimums do not fit, t clamps to 0 and the children run past
        // the end.
        const float t = std::clamp((available - gaps - minimum) / (preferred - minimum), 0.f, 1.f);
        preferred = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            const float min = ChildSize(*children[i], axis, Size::Min);
            sizes[i] = min + (sizes[i] - min) * t;
            preferred += sizes[i];
        }
    }
    // Uses the total after shrinking. It never goes negative, so an overfull row starts at the
    // padding whatever the alignment.
    const float spare = std::max(available - preferred - gaps, 0.f);
    const float share = expands(axis) ? spare / static_cast<float>(children.size()) : 0;
    float position = padding.start(axis) + (expands(axis) ? 0 : spare * AlignmentOnAxis(axis));
    for (size_t i = 0; i < children.size(); ++i) {
        // A child that is not controlled keeps its size and is aligned within its grown slot: size
        // 50 with a share of 20, centred, starts 10 into the slot. For a controlled child slot and
        // size are equal and the offset vanishes.
        const float slot = sizes[i] + share;
        const float size = controls(axis) ? slot : sizes[i];
        SetChildAlongAxis(*children[i], axis, position + (slot - size) * AlignmentOnAxis(axis),
                          size);
        position += slot + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::LayoutAcross(
    RectTransform& self, const std::vector<RectTransform*>& children) const {
    const int axis = 1 - mainAxis_;
    const float available = RectSize(self, axis) - padding.total(axis);
    for (RectTransform* child : children) {
        float size = ChildSize(*child, axis, Size::Preferred);
        // Stretching needs both flags. A minimum larger than the space wins, and the child then
        // overflows.
        if (controls(axis) && expands(axis))
            size = std::max(available, ChildSize(*child, axis, Size::Min));
        // The offset may be negative: a centred child of 140 in 100 starts 20 before the padding
        // edge and sticks out equally on both sides.
        SetChildAlongAxis(*child, axis,
                          padding.start(axis) + (available - size) * AlignmentOnAxis(axis), size);
    }
}

LONGSHOT_REGISTER_TYPE(HorizontalOrVerticalLayoutGroup) {
    type.Base<LayoutGroup>();
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    type.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    type.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    type.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    type.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

}  // namespace engine::ui
