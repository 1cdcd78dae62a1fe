/*
 * Gives a surface its navmesh from the cheapest source that has it: meshes kept in memory, then
 * the disk cache, then a real bake of the geometry collected from the scene. Start and the
 * registered operation both go through Bake, which checks the settings first. Enabling and
 * disabling maintain a list shared by all surfaces, and its last entry is the active one.
 */
#include "engine/nav/NavMeshSurface.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"

namespace engine {
namespace {
// In the order of enabling. The pointers own nothing, so a surface must leave through OnDisable
// before it is destroyed.
std::vector<NavMeshSurface*>& Enabled() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}

// Loading a level again bakes the same ground: the last few meshes are kept with what they were
// baked from, and an identical bake takes the kept mesh (a shared mesh is never changed). The
// first bake of a process looks in the disk cache before it bakes.
struct BakedMesh {
    NavMeshBuildSettings settings;
    NavMeshSources sources;
    std::shared_ptr<const NavMesh> mesh;
};
constexpr size_t kKeptMeshes = 3;

// Most recently used first, so the entry dropped from the back is the one unused longest.
std::vector<BakedMesh>& Kept() {
    static std::vector<BakedMesh> kept;
    return kept;
}

std::shared_ptr<const NavMesh> BakeOrReuse(const NavMeshBuildSettings& settings,
                                           NavMeshSources sources) {
    std::vector<BakedMesh>& kept = Kept();
    const auto same = [&](const BakedMesh& b) {
        return b.settings == settings && b.sources == sources;
    };
    if (auto it = std::find_if(kept.begin(), kept.end(), same); it != kept.end()) {
        // With A, B, C kept, a hit on C leaves C, A, B. Afterwards `it` names another entry, hence
        // front().
        std::rotate(kept.begin(), it, it + 1);
        return kept.front().mesh;
    }
    std::shared_ptr<const NavMesh> mesh = NavMeshCache::Load(settings, sources);
    if (!mesh) {
        std::shared_ptr<const NavMesh> baked = BuildNavMesh(settings, sources);
        // A failure is not kept, so the same request tries again next time.
        if (!baked) return nullptr;
        NavMeshCache::Save(settings, sources, *baked);
        mesh = std::move(baked);
    }
    if (kept.size() == kKeptMeshes) kept.pop_back();
    // The sources are moved only here, after the load, bake and save have read them.
    kept.insert(kept.begin(), {settings, std::move(sources), mesh});
    return mesh;
}
}  // namespace

NavMeshBuildSettings NavMeshSurface::settings() const {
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
        mesh_.reset();
        return false;
    }
    mesh_ = BakeOrReuse(s, CollectNavGeometry());
    if (!mesh_)
        Log::Warning("NavMeshSurface on \"" + gameObject().name() +
                     "\" found no walkable ground; agents stay where they are");
    return mesh_ != nullptr;
}

NavMeshSurface* NavMeshSurface::active() {
    // With A enabled before B this gives B; once B is disabled, A again.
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

// A fresh start has only what the disk cache kept.
LONGSHOT_STATIC_RESET(NavMeshSurface) {
    // Drops only this list's references; a surface still holding a mesh keeps it alive.
    Kept().clear();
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
