/*
 * Queues mesh draws for one frame: both entry points end in the same function-local list, which
 * holds shared pointers and a copy of each matrix, so the caller's matrix storage may go once the
 * call returns.
 */
#include "engine/render/Graphics.h"

#include "engine/render/GraphicsQueue.h"

namespace engine::render {

void Graphics::DrawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix,
                        const std::shared_ptr<Material>& material, int layer) {
    DrawMeshInstanced(mesh, material, std::span(&matrix, 1), layer);
}

void Graphics::DrawMeshInstanced(const std::shared_ptr<Mesh>& mesh,
                                 const std::shared_ptr<Material>& material,
                                 std::span<const Matrix4x4> matrices, int layer) {
    // A missing mesh or material queues nothing rather than failing.
    if (!mesh || !material || matrices.empty()) return;
    auto& draws = PendingGraphicsDraws();
    for (const Matrix4x4& m : matrices) draws.push_back({mesh, material, m, layer});
}

std::vector<GraphicsDraw>& PendingGraphicsDraws() {
    static std::vector<GraphicsDraw> draws;
    return draws;
}

}  // namespace engine::render
