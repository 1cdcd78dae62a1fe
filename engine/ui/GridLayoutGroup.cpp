/*
 * Sizes and places children in a uniform grid. Columns settles the column count that both
 * CalculateSize and SetLayout build on, and Extent turns a cell count into a length. Height and
 * Flexible placement depend on the rectangle's current width, so the width must be set before
 * either is computed.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

int GridLayoutGroup::Columns(int count, float width) const {
    const int fixed = std::max(constraintCount, 1);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return fixed;
        case Constraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
            return std::max((count + fixed - 1) / fixed, 1);
        case Constraint::Flexible:
            break;
    }
    const float step = cellSize.x + spacing.x;
    // n columns have only n - 1 gaps, so one spacing is added to the room: width 320 with cells of
    // 100 and gaps of 10 gives 330 / 110 = 3. The small bias below keeps rounding error from
    // losing a column that just fits.
    const float room = width - padding.horizontal() + spacing.x;
    return step > 0 ? std::max(static_cast<int>(std::floor(room / step + 1e-3f)), 1) : 1;
}

float GridLayoutGroup::Extent(int cells, int axis) const {
    // Without the zero case, an empty grid would get a negative gap.
    return cells > 0 ? static_cast<float>(cells) * cellSize[axis] +
                           static_cast<float>(cells - 1) * spacing[axis]
                     : 0;
}

float GridLayoutGroup::CalculateSize(const RectTransform& self, int axis,
                                     LayoutUtility::Size kind) const {
    const int count = static_cast<int>(LayoutUtility::LayoutChildren(self).size());
    if (axis == 0) {
        int columns = Columns(count, self.rect().width);
        // A flexible grid needs one column at least and would like a square.
        if (constraint == Constraint::Flexible)
            columns = kind == LayoutUtility::Size::Min
                          ? 1
                          : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        // Columns beyond the child count take no width: two children under a fixed count of five
        // ask for two cells.
        return padding.horizontal() + Extent(std::min(columns, std::max(count, 1)), 0);
    }
    const int columns = Columns(count, self.rect().width);
    return padding.vertical() + Extent((count + columns - 1) / columns, 1);
}

void GridLayoutGroup::SetLayout(RectTransform& self) const {
    const auto children = LayoutUtility::LayoutChildren(self);
    // With no children the column count below would be 0 and the row division would fail.
    if (children.empty()) return;
    const int count = static_cast<int>(children.size());
    const Rect r = self.rect();
    // Capping at the child count makes the block only as wide as its filled columns, so alignment
    // acts on what is there.
    const int columns = std::min(Columns(count, r.width), count);
    const int rows = (count + columns - 1) / columns;
    const Vector2 block{Extent(columns, 0), Extent(rows, 1)};
    const Vector2 start{
        padding.left + (r.width - padding.horizontal() - block.x) * AlignmentOnAxis(0),
        padding.top + (r.height - padding.vertical() - block.y) * AlignmentOnAxis(1)};
    for (int i = 0; i < count; ++i) {
        // With 3 columns, child 4 goes to column 1 of row 1. A short last row starts at the
        // block's left edge like the others.
        const Vector2 cell{static_cast<float>(i % columns), static_cast<float>(i / columns)};
        const Vector2 at = start + cell * (cellSize + spacing);
        SetChildAlongAxis(*children[i], 0, at.x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, at.y, cellSize.y);
    }
}

LONGSHOT_REGISTER_TYPE(GridLayoutGroup) {
    type.Base<LayoutGroup>();
    type.Field("cellSize", &GridLayoutGroup::cellSize);
    type.Field("spacing", &GridLayoutGroup::spacing);
    type.Field("constraint", &GridLayoutGroup::constraint);
    type.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine::ui
