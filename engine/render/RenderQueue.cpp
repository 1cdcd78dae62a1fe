/*
 * Collects one camera's draws and issues them in an order that suits the device. Meshes gather in
 * batches keyed by material and mesh, while dynamic geometry shares two large buffers, with each
 * item recording its range. The sequence is Clear, fill, DrawOpaque, DrawBlended: DrawOpaque
 * builds the sorted batch list that DrawBlended reuses. Meshes and materials are held by pointer,
 * so they must outlive the drawing.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <tuple>

namespace engine::render {
namespace {

// Shader comes first, then texture, then material, so neighbouring draws share as much state as
// possible; 0 stands for no texture.
auto OpaqueKey(const Material& m) {
    return std::make_tuple(static_cast<int>(m.shader),
                           m.mainTexture ? m.mainTexture->resourceId() : 0, m.resourceId());
}

}  // namespace

void RenderQueue::AddMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model,
                          const Color& tint) {
    Batch& batch = batches_[{material.resourceId(), mesh.resourceId()}];
    batch.mesh = &mesh;
    batch.material = &material;
    batch.instances.push_back({model, tint});
}

// Only one item can be open at a time, since EndDynamic closes the last one. With 8 vertices
// already queued, firstVertex and base are both 8; the device later gets a span starting there, so
// that vertex must have index 0.
RenderQueue::Geometry RenderQueue::BeginDynamic(const Material& material, int sortingOrder,
                                                float distance) {
    dynamic_.push_back({&material, sortingOrder, distance, static_cast<uint32_t>(vertices_.size()),
                        0, static_cast<uint32_t>(indices_.size()), 0});
    return {vertices_, indices_, static_cast<uint32_t>(vertices_.size())};
}

void RenderQueue::EndDynamic() {
    DynamicItem& item = dynamic_.back();
    item.vertexCount = static_cast<uint32_t>(vertices_.size()) - item.firstVertex;
    item.indexCount = static_cast<uint32_t>(indices_.size()) - item.firstIndex;
    // An item without indices draws nothing and is dropped; any vertices it added stay unused
    // until Clear.
    if (item.indexCount == 0) dynamic_.pop_back();
}

void RenderQueue::Clear() {
    // Keep the batch storage between frames; empty batches are dropped when drawn.
    for (auto& [key, batch] : batches_) batch.instances.clear();
    dynamic_.clear();
    vertices_.clear();
    indices_.clear();
}

void RenderQueue::DrawOpaque(RenderDevice& device, const FrameState& frame) {
    // Batches left empty since Clear go before sorting, which reads their materials: those
    // pointers may date from an earlier frame. Erasing first also keeps the pointers in order_
    // valid.
    std::erase_if(batches_, [](const auto& entry) { return entry.second.instances.empty(); });
    order_.clear();
    for (const auto& [key, batch] : batches_) order_.push_back(&batch);
    std::stable_sort(order_.begin(), order_.end(), [](const Batch* a, const Batch* b) {
        if (a->material->Transparent() != b->material->Transparent())
            return !a->material->Transparent();
        // Ties keep the map's order, so meshes of one material are drawn by mesh id.
        return OpaqueKey(*a->material) < OpaqueKey(*b->material);
    });
    for (const Batch* batch : order_) {
        if (!batch->material->Transparent())
            device.DrawMeshInstanced(*batch->mesh, *batch->material, batch->instances, frame);
    }
    for (const DynamicItem& item : dynamic_) {
        if (item.material->Transparent()) continue;
        device.DrawDynamic({vertices_.data() + item.firstVertex, item.vertexCount},
                           {indices_.data() + item.firstIndex, item.indexCount}, *item.material,
                           frame);
    }
}

void RenderQueue::DrawBlended(RenderDevice& device, const FrameState& frame) {
    for (const Batch* batch : order_) {
        if (batch->material->Transparent())
            device.DrawMeshInstanced(*batch->mesh, *batch->material, batch->instances, frame);
    }
    std::stable_sort(dynamic_.begin(), dynamic_.end(),
                     [](const DynamicItem& a, const DynamicItem& b) {
                         // Sorting order outranks distance: items of order 0 at distances 50 and
                         // 10 and one of order 1 at 80 draw as 50, 10, 80. Full ties keep the
                         // order they were added in.
                         if (a.sortingOrder != b.sortingOrder)
                             return a.sortingOrder < b.sortingOrder;
                         return a.distance > b.distance;
                     });
    for (const DynamicItem& item : dynamic_) {
        if (!item.material->Transparent()) continue;
        device.DrawDynamic({vertices_.data() + item.firstVertex, item.vertexCount},
                           {indices_.data() + item.firstIndex, item.indexCount}, *item.material,
                           frame);
    }
}

}  // namespace engine::render
