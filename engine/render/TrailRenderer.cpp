/*
 * Drops timestamped points behind a moving object and draws them as a camera-facing strip that
 * changes width and colour with age. LateUpdate() expires and adds points in points_, and
 * Collect() turns them into strip_ and hands that to AddStrip. The strip is rebuilt for each view
 * because its width faces that camera.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine::render {

void TrailRenderer::Clear() {
    // lastDrop_ is kept, so once a point has been dropped the next still waits for
    // minVertexDistance.
    points_.clear();
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Old points would otherwise be joined to wherever the object is enabled again.
    Clear();
}

void TrailRenderer::LateUpdate() {
    // Points are added in time order, so expired ones are always at the front.
    const double now = Time::timeAsDouble();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    // Checked after expiry, so a trail that stops emitting still fades out.
    if (!emitting) return;
    const Vector3 p = transform().position();
    // A trail that has faded while its object stood still stays empty until it moves again.
    if (!lastDrop_ || math::Distance(*lastDrop_, p) >= minVertexDistance) {
        points_.push_back({p, now});
        lastDrop_ = p;
    }
}

Bounds TrailRenderer::worldBounds() const {
    Bounds b;
    // Half the wider end covers the strip whichever way it turns towards the camera.
    const float pad = std::max(startWidth, endWidth) * 0.5f;
    for (const Point& p : points_) {
        b.Encapsulate(p.position - Vector3{pad});
        b.Encapsulate(p.position + Vector3{pad});
    }
    // Collect() extends the strip to the object, which may lie beyond the last dropped point.
    if (emitting) b.Encapsulate(transform().position());
    return b;
}

void TrailRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    if (points_.empty() || !view.frustum.Intersects(worldBounds())) return;
    const double now = Time::timeAsDouble();
    strip_.clear();
    // Avoids dividing by zero. With a time of 2, a point 0.5 seconds old gets t 0.25.
    const float life = time > 0 ? time : 1;
    for (const Point& p : points_) {
        // t runs from 1 at the oldest point to 0 at the object.
        const float t = math::Clamp01(static_cast<float>((now - p.born) / life));
        strip_.push_back({p.position, math::LerpUnclamped(startWidth, endWidth, t),
                          Lerp(startColor, endColor, t), t});
    }
    // The head follows the object between dropped points.
    const Vector3 head = transform().position();
    // A head on top of the newest point would add a segment without length.
    if (emitting && math::Distance(points_.back().position, head) > 1e-4f) {
        strip_.push_back({head, startWidth, startColor, 0});
    }
    // The whole trail is given one distance, measured from the object. A lone point still opens
    // and closes the range, but AddStrip adds nothing to it.
    auto geometry =
        queue.BeginDynamic(drawMaterial(), sortingOrder, math::Distance(head, view.position));
    AddStrip(geometry, strip_, view.position);
    queue.EndDynamic();
}

}  // namespace engine::render

using engine::render::TrailRenderer;
LONGSHOT_REGISTER_TYPE(TrailRenderer) {
    type.Base<engine::render::Renderer>();
    type.Field("time", &TrailRenderer::time);
    type.Field("startWidth", &TrailRenderer::startWidth);
    type.Field("endWidth", &TrailRenderer::endWidth);
    type.Field("startColor", &TrailRenderer::startColor);
    type.Field("endColor", &TrailRenderer::endColor);
    type.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    type.Field("emitting", &TrailRenderer::emitting);
    type.Operation("Clear", &TrailRenderer::Clear);
}
