#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

using NavPolyRef = unsigned int;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A point on the mesh and the polygon it lies in.
struct NavMeshHit {
    Vector3 position{0};
    NavPolyRef polygon = 0;
};

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<NavPolyRef> polygons;  // the corridor, start to end
    std::vector<Vector3> corners;      // the straightened path, start and end included
    Vector3 end{0};                    // the destination, or the nearest reachable point to it
};

// A baked Detour navmesh and the query that searches it (main thread only).
class NavMesh {
public:
    NavMesh(dtNavMesh* mesh, const Vector3& agentExtents);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The nearest point on the mesh within `maxDistance` horizontally of `position`.
    std::optional<NavMeshHit> SamplePosition(const Vector3& position, float maxDistance) const;
    // The path from one point to another, both taken to their nearest mesh points. A
    // destination that cannot be reached gives a partial path to the nearest reachable point.
    NavMeshPath CalculatePath(const Vector3& from, const Vector3& to) const;
    // The ground height at `position` within `polygon`.
    std::optional<float> HeightAt(NavPolyRef polygon, const Vector3& position) const;
    int polygonCount() const;

    dtNavMesh& mesh() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return *filter_; }
    static constexpr int kMaxPathPolygons = 2048;
    // How far the mesh is searched for a point on it: a destination or an agent placed off
    // the mesh is taken to the nearest point within this distance.
    static constexpr float kSearchDistance = 50;

private:
    std::optional<NavMeshHit> Nearest(const Vector3& position, const Vector3& extents) const;

    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    std::unique_ptr<dtQueryFilter> filter_;
    Vector3 agentExtents_;
};

}  // namespace engine
