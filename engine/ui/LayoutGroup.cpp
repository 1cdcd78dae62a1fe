/*
 * Holds what layout groups share: turning the alignment into a fraction per axis, placing a child
 * from the parent's top-left corner, and reading padding in its three written forms. Derived
 * groups compute positions that grow rightwards and downwards, and SetChildAlongAxis converts them
 * to anchored positions.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

void RectOffset::Describe(FieldTable<RectOffset>& t) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

// Relies on TextAnchor counting row by row from the top, three to a row: value 5 gives column 2,
// so 1 (right), and row 1, so 0.5 (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return static_cast<float>(axis == 0 ? a % 3 : a / 3) * 0.5f;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // Both anchors are set before the size, because the size is applied relative to the current
    // anchors.
    child.SetAnchorMin({0, 1});
    child.SetAnchorMax({0, 1});
    child.SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    Vector2 p = child.anchoredPosition();
    const Vector2 pivot = child.pivot();
    // The anchored position refers to the pivot, and y points up. At position 10 with size 40 and
    // pivot.y 0.5, y becomes -(10 + 20) = -30.
    p[axis] = axis == 0 ? position + pivot.x * size : -(position + (1 - pivot.y) * size);
    child.SetAnchoredPosition(p);
}

LONGSHOT_REGISTER_TYPE(LayoutGroup) {
    type.Base<Component>();
    type.Field("padding", &LayoutGroup::padding);
    type.Field("childAlignment", &LayoutGroup::childAlignment);
}

}  // namespace engine::ui

void engine::FieldIO<engine::ui::RectOffset>::Read(const Json& j, engine::ui::RectOffset& out,
                                                   LoadContext& ctx) {
    if (j.is_number()) {
        const float all = j.get<float>();
        out = {all, all, all, all};
    } else if (j.is_array()) {
        std::array<float, 4> sides{};
        ReadField(j, sides, ctx);
        out = {sides[0], sides[1], sides[2], sides[3]};
    } else {
        if (!j.is_object())
            throw FieldError("expected a number, [left, right, top, bottom] or an object of sides");
        // The field table is built on the first object read and reused afterwards.
        static const std::vector<FieldInfo> fields = [] {
            FieldTable<engine::ui::RectOffset> t;
            engine::ui::RectOffset::Describe(t);
            return t.fields();
        }();
        ReadStructFields(&out, fields, j, ctx);
    }
}
