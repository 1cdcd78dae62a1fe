/*
 * Bakes a navmesh from the scene's geometry and decides which enabled surface agents use. Start
 * runs Bake, which checks the settings, collects the geometry and replaces mesh_. OnEnable and
 * OnDisable keep one list shared by all surfaces, and active() reads its last entry.
 */
#include "engine/nav/NavMeshSurface.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"

namespace engine {
namespace {
// Holds raw pointers it does not own, in the order the surfaces were enabled, so a surface has to
// leave through OnDisable before it is destroyed.
std::vector<NavMeshSurface*>& Enabled() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}
}  // namespace

NavMeshBuildSettings NavMeshSurface::settings() const {
    // The tile size is not a field of the surface and keeps its default.
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.maxSlope = maxSlope;
    s.cellSize = cellSize;
    return s;
}

bool NavMeshSurface::Bake() {
    const NavMeshBuildSettings s = settings();
    // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
    if (!(s.cellSize > 0) || !(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.maxClimb >= 0)) {
        Log::Warning(
            "NavMeshSurface on \"" + gameObject().name() +
            "\" has a cell size, agent height, radius or climb out of range; it bakes no mesh");
        // Drops the mesh of an earlier bake, so a refused one does not leave agents on ground
        // built from other settings.
        mesh_.reset();
        return false;
    }
    mesh_ = BuildNavMesh(s, CollectNavGeometry());
    if (!mesh_)
        Log::Warning("NavMeshSurface on \"" + gameObject().name() +
                     "\" found no walkable ground; agents stay where they are");
    return mesh_ != nullptr;
}

NavMeshSurface* NavMeshSurface::active() {
    // With A enabled and then B, B is active; disabling B makes A active again.
    return Enabled().empty() ? nullptr : Enabled().back();
}

void NavMeshSurface::Start() {
    Bake();
}

void NavMeshSurface::OnEnable() {
    Enabled().push_back(this);
}

void NavMeshSurface::OnDisable() {
    std::erase(Enabled(), this);
}

LONGSHOT_REGISTER_TYPE(NavMeshSurface) {
    type.Base<Component>();
    type.Field("agentRadius", &NavMeshSurface::agentRadius);
    type.Field("agentHeight", &NavMeshSurface::agentHeight);
    type.Field("maxClimb", &NavMeshSurface::maxClimb);
    type.Field("maxSlope", &NavMeshSurface::maxSlope);
    type.Field("cellSize", &NavMeshSurface::cellSize);
    type.Operation("Bake", [](NavMeshSurface& s) { s.Bake(); });
}

}  // namespace engine
