#pragma once
// The sizes layout reads from an object, in canvas units along one axis (0 horizontal,
// 1 vertical), and the pass that applies layout to a canvas's tree.
//
// An object's minimum and preferred sizes come from its LayoutElement where that sets them,
// else from the largest of its own content: a Text's size for its string in its font (height
// wrapped at the current width when the text wraps), a layout group's size for its children.
#include <vector>

namespace engine::ui {

class RectTransform;

namespace LayoutUtility {

enum class Size { Min, Preferred };

float GetMinSize(const RectTransform& rt, int axis);
float GetPreferredSize(const RectTransform& rt, int axis);
float GetSize(const RectTransform& rt, int axis, Size kind);

// The active children that take part in their parent's layout, in sibling order.
std::vector<RectTransform*> LayoutChildren(const RectTransform& parent);

// Fits sizes bottom-up (content size fitters), then places children top-down (layout groups),
// over the active objects below `root`. Runs before drawing and before pointer ray casts.
void Rebuild(RectTransform& root);

}  // namespace LayoutUtility
}  // namespace engine::ui
