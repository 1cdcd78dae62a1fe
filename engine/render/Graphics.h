#pragma once
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <span>

namespace engine::render {

// Meshes drawn without objects, for the frame being built: vegetation, rocks and other scatter
// that would cost a GameObject each. Every camera draws them (culled per instance, instanced per
// mesh and material); the list empties when the frame has been drawn. The mesh and material
// must outlive the frame.
class Graphics {
public:
    static void DrawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix,
                         const std::shared_ptr<Material>& material, int layer = 0);
    static void DrawMeshInstanced(const std::shared_ptr<Mesh>& mesh,
                                  const std::shared_ptr<Material>& material,
                                  std::span<const Matrix4x4> matrices, int layer = 0);
};

}  // namespace engine::render
