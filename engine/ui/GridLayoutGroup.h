#pragma once
// Children in a grid of `cellSize` cells, `spacing` apart, filled row by row from the top left.
// The column count follows `constraint`: as many as fit the width (Flexible), a fixed number
// of columns, or as many as a fixed number of rows needs. The grid's block sits inside the
// padding by `childAlignment`.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float CalculateSize(const RectTransform& self, int axis,
                        LayoutUtility::Size kind) const override;
    void SetLayout(RectTransform& self) const override;

private:
    // Columns for `count` children in a rectangle `width` wide.
    int Columns(int count, float width) const;
    float Extent(int cells, int axis) const;
};

}  // namespace engine::ui
