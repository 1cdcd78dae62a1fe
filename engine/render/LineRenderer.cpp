/*
 * Stores a polyline and turns it into a camera-facing strip each time it is collected. Collect
 * culls by the padded world box, rebuilds the strip points in world space, then adds them to the
 * queue between BeginDynamic and EndDynamic. Points stay in their own space until WorldPoint
 * converts them.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::render {

// A negative count empties the line; new points start at the origin.
void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(std::max(count, 0)), Vector3{0});
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3{0};
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    positions_ = positions;
}

// Does not check the index, unlike SetPosition and GetPosition; callers stay below
// positionCount().
Vector3 LineRenderer::WorldPoint(int index) const {
    const Vector3& p = positions_[static_cast<size_t>(index)];
    return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::worldBounds() const {
    Bounds b;
    // Half the wider end pads each axis, as the ribbon may turn any way: widths 0.1 and 0.3 give
    // 0.15.
    const float pad = std::max(startWidth, endWidth) * 0.5f;
    for (int i = 0; i < positionCount(); ++i) {
        b.Encapsulate(WorldPoint(i) - Vector3{pad});
        b.Encapsulate(WorldPoint(i) + Vector3{pad});
    }
    return b;
}

void LineRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    // Needing two points also keeps the division by last below from being by zero.
    if (positionCount() < 2 || !view.frustum.Intersects(worldBounds())) return;
    strip_.clear();
    const int last = positionCount() - 1;
    for (int i = 0; i <= last; ++i) {
        // Blends by index, not by length: of five points the second has t = 0.25 however far away
        // it lies.
        const float t = static_cast<float>(i) / last;
        strip_.push_back({WorldPoint(i), math::LerpUnclamped(startWidth, endWidth, t),
                          Lerp(startColor, endColor, t), t});
    }
    const Bounds b = worldBounds();
    auto geometry =
        queue.BeginDynamic(drawMaterial(), sortingOrder, math::Distance(b.Center(), view.position));
    AddStrip(geometry, strip_, view.position);
    queue.EndDynamic();
}

// A friend of LineRenderer, so that registration can reach the private positions_.
struct LineRendererFields {
    static void Describe(TypeBuilder<LineRenderer>& type) {
        type.Base<Renderer>();
        type.Field("startWidth", &LineRenderer::startWidth);
        type.Field("endWidth", &LineRenderer::endWidth);
        type.Field("startColor", &LineRenderer::startColor);
        type.Field("endColor", &LineRenderer::endColor);
        type.Field("useWorldSpace", &LineRenderer::useWorldSpace);
        type.Field("positions", &LineRenderer::positions_);
    }
};

}  // namespace engine::render

using engine::render::LineRenderer;
LONGSHOT_REGISTER_TYPE(LineRenderer) {
    engine::render::LineRendererFields::Describe(type);
}
