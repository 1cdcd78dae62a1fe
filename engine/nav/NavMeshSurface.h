#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMesh;

// The scene's navmesh and how it is baked: from the terrain and the standing colliders of the
// loaded scenes, when the scene starts or when Bake is called. Agents walk on the mesh of the
// surface most recently enabled.
class NavMeshSurface final : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float maxClimb = 0.4f;
    float maxSlope = 45;  // degrees
    float cellSize = 0.3f;

    // Rebuilds the mesh from the scene as it is now; false (with a warning) when nothing in it
    // is walkable, and the surface then has no mesh.
    bool Bake();
    const std::shared_ptr<const NavMesh>& navMesh() const { return mesh_; }
    NavMeshBuildSettings settings() const;

    // The enabled surface agents use; null when there is none.
    static NavMeshSurface* active();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const NavMesh> mesh_;
};

}  // namespace engine
