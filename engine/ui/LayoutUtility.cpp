/*
 * Answers how large an object wants to be and applies layout to a whole tree. GetSize prefers a
 * LayoutElement's value and otherwise asks ContentSize, which may call a layout group that calls
 * GetSize on its own children, so measuring recurses through nested groups. Rebuild walks the tree
 * twice, fitting sizes and then arranging, and changes the rectangles in place.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui::LayoutUtility {
namespace {

// Returns the first usable component of type T or a type derived from it, so asking for
// LayoutGroup finds rows and columns too. Disabled components and those being destroyed count as
// absent.
template <class T>
const T* Enabled(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* t = dynamic_cast<const T*>(c.get()); t && t->enabled() && !t->IsDestroying())
            return t;
    return nullptr;
}

float ContentSize(const RectTransform& rt, int axis, Size kind) {
    const GameObject& go = rt.gameObject();
    float size = 0;
    if (const auto* group = Enabled<LayoutGroup>(go))
        size = std::max(size, group->CalculateSize(rt, axis, kind));
    // Text adds nothing to the minimum, so a controlled text without a LayoutElement minimum can
    // shrink to 0.
    if (const auto* text = Enabled<Text>(go); text && kind == Size::Preferred) {
        // Its preferred width is one line per line break; its height wraps at the width.
        const Vector2 preferred = text->PreferredSize(axis == 0 ? 0 : rt.rect().width);
        size = std::max(size, preferred[axis]);
    }
    return size;
}

// Children go first, so that a fitter measuring its content sees nested fitters already applied.
void FitSizes(RectTransform& rt) {
    for (int i = 0; i < rt.childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rt.GetChild(i));
            child && child->gameObject().activeInHierarchy())
            FitSizes(*child);
    if (const auto* fitter = Enabled<ContentSizeFitter>(rt.gameObject())) fitter->Fit(rt);
}

// The parent goes first: its group may resize the children, and their own groups must then divide
// up the new rectangles.
void Arrange(RectTransform& rt) {
    if (const auto* group = Enabled<LayoutGroup>(rt.gameObject())) group->SetLayout(rt);
    for (int i = 0; i < rt.childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rt.GetChild(i));
            child && child->gameObject().activeInHierarchy())
            Arrange(*child);
}

}  // namespace

// Zero counts as a set size; only negative values fall back to the content. The preferred size is
// never below the minimum: minWidth 50 with preferredWidth 30 gives 50.
float GetSize(const RectTransform& rt, int axis, Size kind) {
    const auto* element = Enabled<LayoutElement>(rt.gameObject());
    const float minimum = element && (axis == 0 ? element->minWidth : element->minHeight) >= 0
                              ? (axis == 0 ? element->minWidth : element->minHeight)
                              : ContentSize(rt, axis, Size::Min);
    if (kind == Size::Min) return minimum;
    const float preferred =
        element && (axis == 0 ? element->preferredWidth : element->preferredHeight) >= 0
            ? (axis == 0 ? element->preferredWidth : element->preferredHeight)
            : ContentSize(rt, axis, Size::Preferred);
    return std::max(minimum, preferred);
}

float GetMinSize(const RectTransform& rt, int axis) {
    return GetSize(rt, axis, Size::Min);
}

float GetPreferredSize(const RectTransform& rt, int axis) {
    return GetSize(rt, axis, Size::Preferred);
}

std::vector<RectTransform*> LayoutChildren(const RectTransform& parent) {
    std::vector<RectTransform*> children;
    for (int i = 0; i < parent.childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(parent.GetChild(i));
        // Tests the child's own flag rather than the whole hierarchy, so the answer does not
        // depend on whether the parent's ancestors are active.
        if (!child || !child->gameObject().activeSelf()) continue;
        // A disabled LayoutElement is not found here, so its ignoreLayout has no effect.
        const auto* element = Enabled<LayoutElement>(child->gameObject());
        if (!element || !element->ignoreLayout) children.push_back(child);
    }
    return children;
}

void Rebuild(RectTransform& root) {
    FitSizes(root);
    Arrange(root);
}

}  // namespace engine::ui::LayoutUtility
