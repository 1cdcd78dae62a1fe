/*
 * Answers point, path and height questions on a baked Detour mesh through one query object. A
 * point is first snapped to a polygon by a box search; a path then takes both snapped ends, finds
 * the polygon corridor between them and straightens it into corners. The mesh handed to the
 * constructor is owned from then on and freed with the query. Failure shows as an empty optional
 * or as a path whose status stays invalid.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <type_traits>

namespace engine {

// Polygon ids are passed to Detour by pointer, so the two must be the same type, not just the same
// size.
static_assert(std::is_same_v<NavPolyRef, dtPolyRef>);

namespace {
// A path search that uses up these nodes ends with a partial result.
constexpr int kSearchNodes = 8192;

const float* Ptr(const Vector3& v) {
    return &v.x;
}
float* Ptr(Vector3& v) {
    return &v.x;
}
}  // namespace

NavMesh::NavMesh(dtNavMesh* mesh, const Vector3& agentExtents)
    : mesh_(mesh),
      query_(dtAllocNavMeshQuery()),
      filter_(std::make_unique<dtQueryFilter>()),
      agentExtents_(agentExtents) {
    query_->init(mesh_, kSearchNodes);
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::optional<NavMeshHit> NavMesh::Nearest(const Vector3& position, const Vector3& extents) const {
    NavMeshHit hit;
    // Detour reports success with polygon 0 when the box holds no polygon, so both are tested.
    if (dtStatusFailed(query_->findNearestPoly(Ptr(position), Ptr(extents), filter_.get(),
                                               &hit.polygon, Ptr(hit.position))) ||
        hit.polygon == 0)
        return std::nullopt;
    return hit;
}

std::optional<NavMeshHit> NavMesh::SamplePosition(const Vector3& position,
                                                  float maxDistance) const {
    // Most points asked for are on or near the mesh: a small box finds them fast.
    auto hit = Nearest(position, agentExtents_);
    if (!hit) hit = Nearest(position, Vector3(maxDistance));
    // A box reaches farther at its corners than along its axes: half extents of 50 reach about
    // 86.6 there. The hit is therefore tested by its real distance.
    if (hit && math::Distance(hit->position, position) > maxDistance) return std::nullopt;
    return hit;
}

NavMeshPath NavMesh::CalculatePath(const Vector3& from, const Vector3& to) const {
    NavMeshPath path;
    const auto start = SamplePosition(from, kSearchDistance);
    const auto goal = SamplePosition(to, kSearchDistance);
    if (!start || !goal) return path;
    path.polygons.resize(kMaxPathPolygons);
    int count = 0;
    const dtStatus status =
        query_->findPath(start->polygon, goal->polygon, Ptr(start->position), Ptr(goal->position),
                         filter_.get(), path.polygons.data(), &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) {
        path.polygons.clear();
        return path;
    }
    path.polygons.resize(count);
    path.end = goal->position;
    // When the goal is out of reach, Detour ends the corridor at the polygon nearest to it, and a
    // corridor longer than the buffer is cut off. In both cases the last polygon is not the
    // goal's.
    const bool partial = path.polygons.back() != goal->polygon;
    if (partial)
        query_->closestPointOnPoly(path.polygons.back(), Ptr(goal->position), Ptr(path.end),
                                   nullptr);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;

    std::vector<Vector3> corners(kMaxPathPolygons);
    int cornerCount = 0;
    query_->findStraightPath(Ptr(start->position), Ptr(path.end), path.polygons.data(), count,
                             Ptr(corners[0]), nullptr, nullptr, &cornerCount, kMaxPathPolygons);
    corners.resize(cornerCount);
    path.corners = std::move(corners);
    return path;
}

std::optional<float> NavMesh::HeightAt(NavPolyRef polygon, const Vector3& position) const {
    float height = 0;
    if (dtStatusFailed(query_->getPolyHeight(polygon, Ptr(position), &height))) return std::nullopt;
    return height;
}

int NavMesh::polygonCount() const {
    int count = 0;
    const dtNavMesh& mesh = *mesh_;
    // Unused tile slots have no header and are skipped.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh.getTile(i); tile->header)
            count += tile->header->polyCount;
    return count;
}

}  // namespace engine
