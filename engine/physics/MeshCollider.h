#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/TriangleMesh.h"

namespace engine {

// A triangle surface: rays hit it from either side, and it suits static scenery and kinematic
// bodies (Bullet does not collide triangle meshes of moving bodies with other meshes or terrain).
// Scene files give "vertices" ([x, y, z] each) and "triangles" (three indices each).
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const TriangleMesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const TriangleMesh> mesh);

protected:
    Shape BuildShape(const Vector3& scale) override;
    Vector3 shapeOffset() const override { return Vector3(0); }

private:
    struct Built;
    bool CheckMesh() const;

    std::shared_ptr<const TriangleMesh> mesh_;
    // Bullet's tree over the mesh, built once and shared by the shapes of every scale.
    std::shared_ptr<Built> built_;
};

}  // namespace engine
