#pragma once
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace engine::render {

class Camera;

// The camera a queue is being filled for.
struct RenderView {
    const Camera* camera = nullptr;
    Vector3 position{0};
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    Frustum frustum;
};

// What the visible renderers hand in for one camera. Meshes sharing a mesh and a material are
// drawn as one instanced call; opaque work goes first, grouped by shader and texture, then the
// blended work by sorting order and from far to near.
class RenderQueue {
public:
    void AddMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model,
                 const Color& tint = Color::White());

    // Per-frame geometry in world space, indices counted from the first vertex added here.
    struct Geometry {
        std::vector<Vertex>& vertices;
        std::vector<uint32_t>& indices;
        uint32_t base;
    };
    Geometry BeginDynamic(const Material& material, int sortingOrder, float distance);
    void EndDynamic();

    void Clear();
    // Opaque work first; the sky goes between the two, where the depth test spares it the
    // pixels already covered.
    void DrawOpaque(RenderDevice& device, const FrameState& frame);
    void DrawBlended(RenderDevice& device, const FrameState& frame);

private:
    struct Batch {
        const Mesh* mesh;
        const Material* material;
        std::vector<InstanceData> instances;
    };
    struct DynamicItem {
        const Material* material;
        int sortingOrder;
        float distance;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };

    std::map<std::pair<uint64_t, uint64_t>, Batch> batches_;  // (material, mesh)
    std::vector<DynamicItem> dynamic_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<const Batch*> order_;
};

}  // namespace engine::render
