/*
 * Derives a UI rectangle from its parent's rectangle, its anchors, pivot and size delta. The
 * anchored position is not stored but computed as the local position minus the anchor reference,
 * so changing the anchors, pivot or size would shift it here and in the children. The setters of
 * those values therefore go through Reshape, which records the anchored positions, makes the
 * change and puts them back. Scene values arrive through Author and AuthorPreset, which remember
 * what was given and replay all of it through the same setters.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

// Null at the root and also under a plain Transform.
RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<RectTransform*>(parent());
}

// A rectangle without a UI parent anchors to a point at its parent's origin.
Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

// The point, in the parent's local space, that anchored positions are measured from; the pivot
// picks it between the two anchors. In a parent rectangle {-400, -300, 800, 600}, both anchors at
// (1, 1) give (400, 300).
Vector2 RectTransform::AnchorReference() const {
    const Rect pr = ParentRect();
    const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return Vector2{pr.x, pr.y} + Vector2{pr.width, pr.height} * anchor;
}

// Nothing is cached: the call climbs through the UI parents each time. With a parent 800 wide,
// anchors 0.25 to 0.75 and sizeDelta.x -20, the width is 380, and a pivot of 0.5 puts x at -190.
Rect RectTransform::rect() const {
    const Rect pr = ParentRect();
    const Vector2 size = Vector2{pr.width, pr.height} * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const {
    return Vector2(localPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    const Vector2 local = AnchorReference() + p;
    const Vector3 current = localPosition();
    // An unchanged position is not written again, and z keeps its value because anchoring concerns
    // only x and y.
    if (current.x != local.x || current.y != local.y)
        SetLocalPosition({local.x, local.y, current.z});
}

// Descent stops at a child that is not a RectTransform: rectangles below it anchor to that child's
// origin, so this rectangle's shape does not affect their reference point.
void RectTransform::CollectAnchoredPositions(std::vector<std::pair<RectTransform*, Vector2>>& out) {
    out.emplace_back(this, anchoredPosition());
    for (int i = 0; i < childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i)))
            child->CollectAnchoredPositions(out);
}

template <class F>
void RectTransform::Reshape(F&& change) {
    // Holds raw pointers, so `change` must not destroy objects of this subtree. Example: a child
    // at anchor 1 has local x 390 in a centred parent 800 wide, so its anchored x is -10; when the
    // parent grows to 1000, its local x becomes 490.
    std::vector<std::pair<RectTransform*, Vector2>> kept;
    CollectAnchoredPositions(kept);
    change();
    // Parents come before their children, so each child meets its parent's new rectangle.
    for (auto& [rt, position] : kept) rt->SetAnchoredPosition(position);
}

// The comparison avoids a walk of the whole subtree, which matters for callers that set the same
// anchors every frame, as Slider does.
void RectTransform::SetAnchorMin(const Vector2& v) {
    if (v != anchorMin_) Reshape([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    if (v != anchorMax_) Reshape([&] { anchorMax_ = v; });
}

void RectTransform::SetPivot(const Vector2& v) {
    if (v != pivot_) Reshape([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    if (v != sizeDelta_) Reshape([&] { sizeDelta_ = v; });
}

// With position (0, 40), sizeDelta (320, 96) and pivot (0.5, 0), offsetMin is (-160, 40) and
// offsetMax is (160, 136).
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

void RectTransform::SetOffsetMin(const Vector2& v) {
    // Must be taken before the size changes, since offsetMin() depends on it. SetSizeDelta keeps
    // the anchored position, so the last step still adds to the old one. The upper-right corner
    // stays put: at width 320 and pivot 0.5, moving offsetMin.x from -160 to -100 gives width 260
    // and position 30, and 30 + 130 is still 160.
    const Vector2 offset = v - offsetMin();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchoredPosition() + offset * (Vector2(1) - pivot_));
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1) - pivot_);
}

// The mirror of SetOffsetMin: the lower-left corner stays, so the position moves by the pivot's
// share of the growth.
void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 offset = v - offsetMax();
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchoredPosition() + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const Rect pr = ParentRect();
    const float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 delta = sizeDelta_;
    // Solves the size formula of rect() for sizeDelta: 600 wanted in a parent of 800 with anchors
    // 0 and 1 gives -200.
    delta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    const Matrix4x4& m = localToWorldMatrix();
    auto world = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
    return {world(r.x, r.y), world(r.x, r.y + r.height), world(r.x + r.width, r.y + r.height),
            world(r.x + r.width, r.y)};
}

// The first authored key takes a snapshot of the current state, and every later one is applied
// from that snapshot. It is kept afterwards, so a later call also replaces what the setters
// changed in between. A repeated key overwrites its earlier value.
void RectTransform::Author(Key key, const Vector2& value) {
    if (!authoring_)
        authoring_ =
            Authoring{anchorMin_, anchorMax_, pivot_, anchoredPosition(), sizeDelta_, {}, {}};
    authoring_->values[static_cast<int>(key)] = value;
    ApplyAuthoring();
}

void RectTransform::AuthorPreset(const AnchorPreset& preset) {
    if (!authoring_)
        authoring_ =
            Authoring{anchorMin_, anchorMax_, pivot_, anchoredPosition(), sizeDelta_, {}, {}};
    authoring_->preset = preset;
    ApplyAuthoring();
}

void RectTransform::ApplyAuthoring() {
    const Authoring& a = *authoring_;
    auto value = [&](Key key) -> const std::optional<Vector2>& {
        return a.values[static_cast<int>(key)];
    };
    // Without a preset the snapshot's anchors and pivot stand in, so the fallbacks below have one
    // source.
    const AnchorPreset preset = a.preset.value_or(AnchorPreset{a.anchorMin, a.anchorMax, a.pivot});
    Vector2 size = a.sizeDelta;
    // For "stretch-top" and a snapshot size of (100, 100) this gives (0, 100): only x has
    // differing anchors.
    if (a.preset && !value(Key::SizeDelta) && !value(Key::OffsetMin) && !value(Key::OffsetMax))
        for (int i = 0; i < 2; ++i)
            if (preset.anchorMin[i] != preset.anchorMax[i]) size[i] = 0;
    SetAnchorMin(value(Key::AnchorMin).value_or(preset.anchorMin));
    SetAnchorMax(value(Key::AnchorMax).value_or(preset.anchorMax));
    SetPivot(value(Key::Pivot).value_or(preset.pivot));
    SetSizeDelta(value(Key::SizeDelta).value_or(size));
    SetAnchoredPosition(value(Key::AnchoredPosition).value_or(a.anchoredPosition));
    // Offsets are worked out from the current size and position, so those must be set first. Each
    // call leaves the opposite corner alone; given both, they decide the rectangle whatever size
    // and position came before.
    if (value(Key::OffsetMin)) SetOffsetMin(*value(Key::OffsetMin));
    if (value(Key::OffsetMax)) SetOffsetMax(*value(Key::OffsetMax));
}

std::optional<AnchorPreset> FindAnchorPreset(std::string_view name) {
    struct Named {
        std::string_view name;
        AnchorPreset preset;
    };
    // The point presets use the anchor as pivot too, so an anchored position of 0 sets the
    // rectangle flush inside that corner or edge. Y runs upward, so 1 is the top.
    static constexpr Named kPresets[] = {
        {"top-left", {{0, 1}, {0, 1}, {0, 1}}},
        {"top", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}},
        {"top-center", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}},
        {"top-right", {{1, 1}, {1, 1}, {1, 1}}},
        {"left", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}},
        {"middle-left", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}},
        {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
        {"middle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
        {"middle-center", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
        {"right", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
        {"middle-right", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
        {"bottom-left", {{0, 0}, {0, 0}, {0, 0}}},
        {"bottom", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}},
        {"bottom-center", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}},
        {"bottom-right", {{1, 0}, {1, 0}, {1, 0}}},
        {"stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}}},
        {"stretch-top", {{0, 1}, {1, 1}, {0.5f, 1}}},
        {"stretch-horizontal", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}},
        {"stretch-middle", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}},
        {"stretch-bottom", {{0, 0}, {1, 0}, {0.5f, 0}}},
        {"stretch-left", {{0, 0}, {0, 1}, {0, 0.5f}}},
        {"stretch-vertical", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}}},
        {"stretch-center", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}}},
        {"stretch-right", {{1, 0}, {1, 1}, {1, 0.5f}}},
    };
    // The match is exact and case-sensitive.
    for (const Named& n : kPresets)
        if (n.name == name) return n.preset;
    return std::nullopt;
}

namespace {

std::function<void(RectTransform&, const Json&, LoadContext&)> Authored(RectTransform::Key key) {
    // The key is captured by value because the reader outlives this call.
    return [key](RectTransform& rt, const Json& j, LoadContext& ctx) {
        Vector2 v;
        ReadField(j, v, ctx);
        rt.Author(key, v);
    };
}

}  // namespace

LONGSHOT_REGISTER_TYPE(RectTransform) {
    using Key = RectTransform::Key;
    type.Base<Transform>();
    type.Field("anchorMin", Authored(Key::AnchorMin));
    type.Field("anchorMax", Authored(Key::AnchorMax));
    type.Field("pivot", Authored(Key::Pivot));
    type.Field("anchoredPosition", Authored(Key::AnchoredPosition));
    type.Field("sizeDelta", Authored(Key::SizeDelta));
    type.Field("offsetMin", Authored(Key::OffsetMin));
    type.Field("offsetMax", Authored(Key::OffsetMax));
    type.Field("anchor", [](RectTransform& rt, const Json& j, LoadContext& ctx) {
        std::string name;
        ReadField(j, name, ctx);
        if (const auto preset = FindAnchorPreset(name))
            rt.AuthorPreset(*preset);
        else
            ctx.Warning("unknown anchor preset \"" + name + "\"; anchors left as they were");
    });
}

}  // namespace engine::ui
