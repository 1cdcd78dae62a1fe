#pragma once
// The transform of a UI object: a rectangle placed relative to its parent's rectangle.
//
// The anchors (0..1 fractions of the parent's rectangle) give a reference area in the parent;
// the pivot (0..1 fraction of this rectangle) is the point that sits at the anchored position.
// With both anchors equal the rectangle has the size `sizeDelta`; spread anchors stretch it with
// the parent, `sizeDelta` adding to the spread. Lengths are canvas units; the canvas maps them
// to screen pixels, so world positions of UI objects are screen pixels (origin bottom-left).
//
// The local position stays the stored state, as for every Transform: code that moves a UI
// object through SetLocalPosition or a tween moves its anchored position with it. When a
// parent's rectangle changes size or pivot, the children keep their anchored positions.
//
// In scene files the rectangle is authored in the object's "transform" block:
//   {"name": "Play", "rect": true,
//    "transform": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
//                  "anchoredPosition": [0, 40], "sizeDelta": [320, 96]}}
// "offsetMin"/"offsetMax" (the lower-left and upper-right corners relative to the anchors) may
// stand instead of position and size; keys apply in any order, offsets last.
// "anchor": "top-right" sets anchors and pivot together from a preset (see FindAnchorPreset);
// explicit "anchorMin", "anchorMax" or "pivot" beside it win. A stretch preset starts the
// stretched axes at the parent's size (sizeDelta 0 there) unless a size or offset is given.
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/platform/Rect.h"

namespace engine::ui {

// Anchors and pivot that a UI designer names: a corner, an edge's middle or the centre
// ("top-left", "top", "center", "bottom-right"...), or a stretch along one or both axes
// ("stretch", "stretch-top", "stretch-left", "stretch-horizontal", "stretch-vertical"...).
struct AnchorPreset {
    Vector2 anchorMin, anchorMax, pivot;
};
std::optional<AnchorPreset> FindAnchorPreset(std::string_view name);

class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& v);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(const Vector2& v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& v);
    // The pivot's position relative to the anchors' reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // In this object's local space: x, y is the lower-left corner relative to the pivot.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space (screen pixels for an
    // overlay canvas).
    std::array<Vector3, 4> worldCorners() const;
    void GetWorldCorners(std::array<Vector3, 4>& corners) const { corners = worldCorners(); }

    // Scene-file values, combined whatever order the keys come in.
    enum class Key {
        AnchorMin,
        AnchorMax,
        Pivot,
        AnchoredPosition,
        SizeDelta,
        OffsetMin,
        OffsetMax
    };
    void Author(Key key, const Vector2& value);
    void AuthorPreset(const AnchorPreset& preset);

private:
    static constexpr int kKeys = 7;
    struct Authoring {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;  // before the file
        std::optional<AnchorPreset> preset;
        std::array<std::optional<Vector2>, kKeys> values;  // by Key
    };
    void ApplyAuthoring();

    RectTransform* parentRect() const;
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // Runs a change of this rectangle while every rectangle below keeps its anchored position.
    template <class F>
    void Reshape(F&& change);
    void CollectAnchoredPositions(std::vector<std::pair<RectTransform*, Vector2>>& out);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    std::optional<Authoring> authoring_;
};

}  // namespace engine::ui
