#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshFilter.h"

namespace engine::render {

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
    if (!view.frustum.Intersects(bounds)) return;
    const float distance = math::Distance(bounds.Center(), view.position);
    if (maxDrawDistance > 0 && distance > maxDrawDistance) return;
    if (const Mesh* mesh = filter->MeshAt(distance)) queue.AddMesh(*mesh, drawMaterial(), model);
}

}  // namespace engine::render

using engine::render::MeshRenderer;
LONGSHOT_REGISTER_TYPE(MeshRenderer) {
    type.Base<engine::render::Renderer>();
    type.Field("maxDrawDistance", &MeshRenderer::maxDrawDistance);
}
