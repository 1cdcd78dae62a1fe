/*
 * Turns a graphic's local shapes into screen-space quads and triangles for the UI batch. Draw
 * combines the current tint with the canvas alpha, wraps both and the object's matrix in a
 * UIDrawContext, and lets the subclass's Populate issue shapes through it. Fades need no per-frame
 * update: CrossFadeColor stores the end colours and start time, and tint() works out the blend
 * whenever it is asked.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine::ui {

UIDrawContext::UIDrawContext(render::UIBatch& batch, const Matrix4x4& localToScreen,
                             const Color& multiply, float canvasScale)
    : batch_(batch),
      m_(localToScreen),
      multiply_(multiply),
      canvasScale_(canvasScale),
      pixelScale_(glm::length(Vector3(localToScreen[0]))) {}

Vector2 UIDrawContext::ToScreen(const Vector2& local) const {
    return Vector2(m_ * Vector4(local, 0, 1));
}

Color UIDrawContext::Final(const Color& c) const {
    return {c.r * multiply_.r, c.g * multiply_.g, c.b * multiply_.b, c.a * multiply_.a};
}

void UIDrawContext::Rect(const engine::Rect& r, const Color& color,
                         const render::Texture2D* texture, const render::UIRect& uv, float radius) {
    if (r.width <= 0 || r.height <= 0) return;
    const Color c = Final(color);
    if (c.a <= 0) return;
    render::UIQuad quad;
    // Corners run from the lower left through lower right and upper right to upper left; the uvs
    // below must keep the same order.
    quad.corners = {ToScreen({r.x, r.y}), ToScreen({r.x + r.width, r.y}),
                    ToScreen({r.x + r.width, r.y + r.height}), ToScreen({r.x, r.y + r.height})};
    quad.uvs = {Vector2{uv.x, uv.y}, Vector2{uv.x + uv.width, uv.y},
                Vector2{uv.x + uv.width, uv.y + uv.height}, Vector2{uv.x, uv.y + uv.height}};
    quad.color = c;
    quad.texture = texture;
    quad.cornerRadius = radius * pixelScale_;
    batch_.DrawQuad(quad);
}

void UIDrawContext::Fan(std::span<const Vector2> points, const engine::Rect& bounds,
                        const Color& color, const render::Texture2D* texture,
                        const render::UIRect& uv, float radius) {
    if (points.size() < 3 || bounds.width <= 0 || bounds.height <= 0) return;
    const Color c = Final(color);
    if (c.a <= 0) return;
    // The shader rounds corners from each vertex's offset to the centre, in screen pixels of
    // the unrotated rectangle.
    const Vector2 centre{bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f};
    // Each axis takes its own scale. A 100×40 rectangle at scale 2 has half sizes 100 and 40, so a
    // radius of 50 becomes 100 pixels and is then cut to 40.
    const Vector2 halfSize = Vector2{bounds.width * 0.5f, bounds.height * 0.5f} *
                             Vector2{pixelScale_, glm::length(Vector3(m_[1]))};
    const float r = std::min(radius * pixelScale_, std::min(halfSize.x, halfSize.y));
    std::vector<render::UIVertex> vertices;
    vertices.reserve(points.size());
    for (const Vector2& p : points) {
        // `t` runs from 0 to 1 across the bounds and picks the uv; `local` runs from -1 to 1 and,
        // times halfSize, gives the pixel offset from the centre.
        const Vector2 t = (p - Vector2{bounds.x, bounds.y}) / Vector2{bounds.width, bounds.height};
        const Vector2 local = (p - centre) / Vector2{bounds.width * 0.5f, bounds.height * 0.5f};
        vertices.push_back({ToScreen(p), Vector2{uv.x + t.x * uv.width, uv.y + t.y * uv.height}, c,
                            local * halfSize, halfSize, r});
    }
    std::vector<uint32_t> indices;
    // Every triangle shares point 0, so five points give (0,1,2), (0,2,3) and (0,3,4). The outline
    // must be convex, or at least wholly visible from its first point.
    for (uint32_t i = 1; i + 1 < points.size(); ++i) indices.insert(indices.end(), {0u, i, i + 1});
    batch_.DrawTriangles(vertices, indices, texture);
}

RectTransform* Graphic::rectTransform() const {
    // Null when the object has a plain transform; Raycast and Draw then report no hit and draw
    // nothing.
    return dynamic_cast<RectTransform*>(&transform());
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

void Graphic::CrossFadeColor(const Color& target, float duration) {
    // Must come before the other fields change, since tint() reads them; a fade begun midway
    // through another then starts from the colour showing now.
    tintFrom_ = tint();
    tintTo_ = target;
    fadeStart_ = Time::unscaledTime();
    fadeDuration_ = std::max(0.0f, duration);
}

Color Graphic::tint() const {
    if (fadeDuration_ <= 0) return tintTo_;
    const float t = static_cast<float>((Time::unscaledTime() - fadeStart_) / fadeDuration_);
    // Clamping holds the target once the time is up. Halfway through a 0.1 second fade, at 0.05, t
    // is 0.5.
    return Lerp(tintFrom_, tintTo_, math::Clamp01(t));
}

// Tests the whole rectangle, ignoring colour and `raycastTarget`.
bool Graphic::Raycast(const Vector2& screenPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint);
}

void Graphic::Draw(render::UIBatch& batch, float alpha, float canvasScale) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Color t = tint();
    // World units serve as screen pixels here. The graphic's own `color` is not in this
    // multiplier, so Populate has to pass it with its shapes.
    UIDrawContext context(batch, rt->localToWorldMatrix(), {t.r, t.g, t.b, t.a * alpha},
                          canvasScale);
    Populate(context, rt->rect());
}

void Graphic::ApplyStyle(const Json& fields, LoadContext& ctx) {
    ApplyStyleFields(*this, fields, ctx);
}

LONGSHOT_REGISTER_TYPE(Graphic) {
    type.Base<Component>();
    type.Field("style", StyleField<Graphic>());
    StyledField(type, "color", &Graphic::color);
    type.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine::ui
