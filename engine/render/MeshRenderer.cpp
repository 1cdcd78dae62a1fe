/*
 * Draws the mesh of a MeshFilter by one of two routes. An ordinary renderer tests its own freshly
 * transformed box against the frustum; a static one goes through the shared grid, which hands in
 * the box it holds. Both routes end in AddSeen, which applies the distance limit and picks the
 * level of detail. staticSlot_ tells whether the renderer is in the grid, so it is neither added
 * nor removed twice.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/StaticRendererGrid.h"

namespace engine::render {

// Searches again only when the cached reference is empty or its target is being destroyed, so a
// replaced filter is picked up. While there is no filter, every call repeats the search.
const MeshFilter* MeshRenderer::Filter() const {
    const MeshFilter* filter = filter_.get();
    if (filter && !filter->IsDestroying()) return filter;
    filter_ = GetComponent<MeshFilter>();
    return filter_.get();
}

Bounds MeshRenderer::worldBounds() const {
    const MeshFilter* filter = Filter();
    if (!filter || !filter->mesh) return {};
    return filter->mesh->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    const MeshFilter* filter = Filter();
    if (!filter || !filter->mesh) return;
    const Matrix4x4& model = transform().localToWorldMatrix();
    const Bounds bounds = filter->mesh->bounds().Transformed(model);
    if (view.frustum.Intersects(bounds)) AddSeen(queue, view, *filter, bounds, model);
}

void MeshRenderer::CollectStatic(RenderQueue& queue, const RenderView& view,
                                 const Bounds& box) const {
    if (const MeshFilter* filter = Filter(); filter && filter->mesh)
        AddSeen(queue, view, *filter, box, transform().localToWorldMatrix());
}

void MeshRenderer::AddSeen(RenderQueue& queue, const RenderView& view, const MeshFilter& filter,
                           const Bounds& box, const Matrix4x4& model) const {
    // The limit applies to the box centre, not its nearest point: with maxDrawDistance 50, a box
    // centred 60 away is skipped even if it reaches to 40.
    const float distance = math::Distance(box.Center(), view.position);
    if (maxDrawDistance > 0 && distance > maxDrawDistance) return;
    if (const Mesh* mesh = filter.MeshAt(distance)) queue.AddMesh(*mesh, drawMaterial(), model);
}

void MeshRenderer::MakeStatic() {
    if (static_) return;
    static_ = true;
    // A disabled renderer joins the grid when it is enabled.
    if (LeaveEnabled()) StaticRenderers().Add(*this, worldBounds());
}

MeshRenderer::~MeshRenderer() {
    LeaveGrid();
}

void MeshRenderer::OnEnable() {
    if (!static_)
        Renderer::OnEnable();
    else if (staticSlot_ == kNotInGrid)
        StaticRenderers().Add(*this, worldBounds());
}

void MeshRenderer::OnDisable() {
    Renderer::OnDisable();
    LeaveGrid();
}

void MeshRenderer::LeaveGrid() {
    if (staticSlot_ != kNotInGrid) StaticRenderers().Remove(*this);
}

}  // namespace engine::render

using engine::render::MeshRenderer;
LONGSHOT_REGISTER_TYPE(MeshRenderer) {
    type.Base<engine::render::Renderer>();
    type.Field("maxDrawDistance", &MeshRenderer::maxDrawDistance);
}
