#pragma once
// A screen-space overlay canvas: the root of a tree of UI objects drawn over the scene cameras.
// The canvas's own RectTransform is driven: it covers the whole screen, scaled by the
// CanvasScaler on the same object (or by `scaleFactor` when there is none). Canvases draw in
// increasing `sortingOrder` (equal orders in the order they were enabled); inside a canvas
// children draw over their parents and later siblings over earlier ones. A canvas nested in
// another draws as part of it; disabling either hides what it holds.
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class RectTransform;

// One graphic of a canvas as this frame draws it, in drawing order.
struct CanvasElement {
    Graphic* graphic = nullptr;
    float alpha = 1;             // product of the enclosing canvas groups
    bool blocksRaycasts = true;  // false below a group that lets pointers through
};

class Canvas : public Component {
public:
    int sortingOrder = 0;
    float scaleFactor = 1;  // used when no CanvasScaler sits beside the canvas

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
    bool TakesFrameSteps() const override { return false; }

    // Enabled canvases that are not nested, ordered for drawing (bottom first).
    static std::vector<Canvas*> RootCanvases();

    bool isRootCanvas() const;
    // The canvas-to-screen scale applied at the last layout.
    float scale() const { return scale_; }
    RectTransform* rectTransform() const;

    // Fits the root rectangle to the screen, then applies the layout components below it.
    void UpdateLayout(int screenWidth, int screenHeight);
    // The active, enabled graphics of this canvas in drawing order.
    void CollectElements(std::vector<CanvasElement>& out) const;

private:
    float scale_ = 1;
};

}  // namespace engine::ui
