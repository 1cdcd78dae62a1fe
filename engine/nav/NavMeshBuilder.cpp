/*
 * Bakes triangles and convex solids into a tiled Detour navmesh. NavMeshSources gathers the ground
 * and obstacles and fixes each triangle's winding, which later decides whether it can be walked
 * on. BuildNavMesh sorts these sources into a TileGrid, has several threads each run a TileBuilder
 * over the tiles, and joins the resulting blobs into one mesh on the calling thread. The grid is
 * read-only once built, so the builders share it without locks. TileGrid and TileBuilder each work
 * out the tile border, and the two must agree.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/nav/NavMesh.h"

namespace engine {

namespace {

constexpr float kDeg2Rad = 0.017453292519943295f;

// Recast takes a triangle's face from its winding: cross(b - a, c - a).
Vector3 Normal(const Vector3& a, const Vector3& b, const Vector3& c) {
    return glm::cross(b - a, c - a);
}

}  // namespace

void NavMeshSources::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    AddTriangle(first, first + 1, first + 2);
}

void NavMeshSources::AddTriangle(int a, int b, int c) {
    // A normal pointing down is turned over by swapping b and c. For a = (0,0,0), b = (1,0,0), c =
    // (0,0,1) the cross product is (0,-1,0), so a, c, b is stored; Recast would otherwise treat
    // the triangle as unwalkable.
    const bool up = Normal(vertices[a], vertices[b], vertices[c]).y >= 0;
    triangles.insert(triangles.end(), {a, up ? b : c, up ? c : b});
}

namespace {

float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; counter-clockwise in (x, z).
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    if (points.size() < 3) return points;
    std::vector<Vector2> hull(points.size() * 2);
    size_t k = 0;
    // Lower chain. Testing <= 0 also drops duplicates and points along an edge, so a set lying on
    // one line ends as two points, which AddConvex does not accept as a footprint.
    for (const Vector2& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // Upper chain, walked back from the last but one point. Setting lower to k + 1 stops the pops
    // from eating into the finished lower chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The walk ends on the point it began with, so the last entry is a repeat.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

void NavMeshSources::AddConvex(const std::vector<Vector3>& points, const std::vector<int>& tris) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), points.begin(), points.end());
    // The mean of the corners lies within a convex shape, so an outward normal points away from
    // it. The test below swaps two indices where it does not, whatever winding tris came with.
    Vector3 centre(0);
    for (const Vector3& p : points) centre += p / static_cast<float>(points.size());
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vector3 &a = points[tris[t]], &b = points[tris[t + 1]], &c = points[tris[t + 2]];
        const bool out = glm::dot(Normal(a, b, c), (a + b + c) / 3.0f - centre) >= 0;
        triangles.insert(triangles.end(), {first + tris[t], first + tris[out ? t + 1 : t + 2],
                                           first + tris[out ? t + 2 : t + 1]});
    }
    NavVolume volume{{}, INFINITY, -INFINITY};
    std::vector<Vector2> flat;
    for (const Vector3& p : points) {
        flat.emplace_back(p.x, p.z);
        volume.minY = std::min(volume.minY, p.y);
        volume.maxY = std::max(volume.maxY, p.y);
    }
    volume.footprint = ConvexHull(std::move(flat));
    // A shape with no area seen from above, such as an upright sheet, has fewer than three hull
    // corners: its triangles stay, but there is no inside to clear.
    if (volume.footprint.size() >= 3) volumes.push_back(std::move(volume));
}

namespace {

struct Box2 {
    Vector2 min{INFINITY};
    Vector2 max{-INFINITY};
    void Add(const Vector2& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

struct Frees {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Frees>;

// One tile's blob from Detour's allocator, held as a bare pointer: it must end up owned by a
// dtNavMesh or passed to dtFree. Null data means the tile yielded no mesh.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
};

// Runs job(w) for every w below `workers`, each on a thread of its own.
template <class F>
void OnWorkers(int workers, const F& job) {
    // Joining before returning lets a job capture the caller's locals by reference. Jobs overlap,
    // so each must write only where no other does.
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back(job, w);
    for (std::thread& t : threads) t.join();
}

// The sources sorted into tiles: which triangles and volumes touch each one. Each worker sorts
// one run of the triangles; a tile reads the runs in order, so its triangles keep their order.
class TileGrid {
public:
    TileGrid(const NavMeshBuildSettings& s, const NavMeshSources& sources, int workers)
        : sources_(sources) {
        for (const Vector3& v : sources.vertices) {
            min_ = glm::min(min_, v);
            max_ = glm::max(max_, v);
        }
        tileSize_ = s.tileCells * s.cellSize;
        // The margin a tile rasterises beyond its own edge, equal to borderSize in TileBuilder but
        // in world units. By default it is (ceil(0.5 / 0.3) + 3) * 0.3 = 1.5.
        border_ = (std::ceil(s.agentRadius / s.cellSize) + 3) * s.cellSize;
        columns_ = std::max(1, static_cast<int>(std::ceil((max_.x - min_.x) / tileSize_)));
        rows_ = std::max(1, static_cast<int>(std::ceil((max_.z - min_.z) / tileSize_)));
        const size_t tiles = static_cast<size_t>(columns_) * rows_;
        runs_.assign(workers, std::vector<std::vector<int>>(tiles));
        const size_t count = sources.triangles.size() / 3;
        OnWorkers(workers, [&](int w) {
            // Integer division cuts the triangles into runs without gap or overlap: 10 triangles
            // for 3 workers give 0-2, 3-5 and 6-9. Each worker fills only runs_[w], so no lock is
            // needed.
            for (size_t t = count * w / workers, end = count * (w + 1) / workers; t < end; ++t) {
                Box2 box;
                for (int k = 0; k < 3; ++k) {
                    const Vector3& v = sources.vertices[sources.triangles[t * 3 + k]];
                    box.Add({v.x, v.z});
                }
                ForTiles(box, [&](size_t tile) { runs_[w][tile].push_back(static_cast<int>(t)); });
            }
        });
        volumes_.resize(tiles);
        for (size_t i = 0; i < sources.volumes.size(); ++i) {
            Box2 box;
            for (const Vector2& p : sources.volumes[i].footprint) box.Add(p);
            ForTiles(box, [&](size_t tile) { volumes_[tile].push_back(static_cast<int>(i)); });
        }
    }

    bool empty() const { return sources_.triangles.empty(); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    Vector3 min() const { return min_; }
    Vector3 max() const { return max_; }
    float tileSize() const { return tileSize_; }
    // The triangles touching a tile, in the order of the sources.
    void TrianglesOf(int x, int z, std::vector<int>& out) const {
        out.clear();
        for (const auto& run : runs_) {
            const std::vector<int>& part = run[Index(x, z)];
            out.insert(out.end(), part.begin(), part.end());
        }
    }
    const std::vector<int>& volumes(int x, int z) const { return volumes_[Index(x, z)]; }
    const NavMeshSources& sources() const { return sources_; }

private:
    size_t Index(int x, int z) const { return static_cast<size_t>(z) * columns_ + x; }
    // Tiles whose area, widened by the border every tile rasterises, meets the box.
    template <class F>
    void ForTiles(const Box2& box, F&& add) const {
        const auto cell = [&](float v, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / tileSize_)), 0, count - 1);
        };
        // Widening the box has the same effect as widening every tile. With tiles of 19.2, a
        // border of 1.5 and min_.x at 0, a box from 18 to 19 becomes 16.5 to 20.5 and lands in
        // columns 0 and 1.
        const int x0 = cell(box.min.x - border_, min_.x, columns_);
        const int x1 = cell(box.max.x + border_, min_.x, columns_);
        const int z0 = cell(box.min.y - border_, min_.z, rows_);
        const int z1 = cell(box.max.y + border_, min_.z, rows_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) add(Index(x, z));
    }

    const NavMeshSources& sources_;
    Vector3 min_{INFINITY};
    Vector3 max_{-INFINITY};
    float tileSize_ = 1;
    float border_ = 0;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<std::vector<std::vector<int>>> runs_;  // per worker, per tile
    std::vector<std::vector<int>> volumes_;
};

class TileBuilder {
public:
    TileBuilder(const NavMeshBuildSettings& s, const TileGrid& grid) : grid_(grid) {
        cfg_.cs = s.cellSize;
        cfg_.ch = s.cellSize * 0.5f;
        cfg_.walkableSlopeAngle = s.maxSlope;
        // World sizes become whole voxels, rounded to the strict side: height and radius up, climb
        // down. The defaults, with cs 0.3 and ch 0.15, give 14, 2 and 2 for height, climb and
        // radius.
        cfg_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg_.ch));
        cfg_.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg_.ch));
        cfg_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg_.cs));
        cfg_.maxEdgeLen = static_cast<int>(12 / cfg_.cs);
        cfg_.maxSimplificationError = 1.3f;
        cfg_.minRegionArea = 8 * 8;
        cfg_.mergeRegionArea = 20 * 20;
        cfg_.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg_.tileSize = s.tileCells;
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.detailSampleDist = cfg_.cs * 6;
        cfg_.detailSampleMaxError = cfg_.ch;
        settings_ = s;
        // Recast's ledge filter also drops ground whose neighbours on either side differ by more
        // than the climb: on coarse voxels that would rule out slopes well under maxSlope.
        const float slopeRise = 2 * cfg_.cs * std::tan(std::min(s.maxSlope, 89.0f) * kDeg2Rad);
        ledgeClimb_ =
            std::max(cfg_.walkableClimb, static_cast<int>(std::ceil(slopeRise / cfg_.ch)) + 1);
    }

    // Runs Recast's stages for one tile. A failed stage or a tile without ground returns empty
    // TileData, which BuildNavMesh skips, and the Owned handles free the intermediate results on
    // each exit.
    TileData Build(int tx, int tz) {
        grid_.TrianglesOf(tx, tz, tris_);
        if (tris_.empty()) return {};
        rcConfig cfg = cfg_;
        const float tile = grid_.tileSize();
        const float border = cfg.borderSize * cfg.cs;
        // The bounds include the border, so neighbouring tiles see the same ground near their
        // shared edge. By default tile 1 spans 17.7 to 39.9 from the grid's corner, which is 74
        // cells.
        cfg.bmin[0] = grid_.min().x + tx * tile - border;
        cfg.bmin[1] = grid_.min().y;
        cfg.bmin[2] = grid_.min().z + tz * tile - border;
        cfg.bmax[0] = grid_.min().x + (tx + 1) * tile + border;
        cfg.bmax[1] = grid_.max().y;
        cfg.bmax[2] = grid_.min().z + (tz + 1) * tile + border;

        Owned<rcHeightfield> solid(rcAllocHeightfield());
        if (!rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                 cfg.ch))
            return {};
        Rasterise(cfg, *solid);
        // This filter can make a span walkable again when it tops a walkable one by no more than
        // the climb, while the next two only take away. Running it first keeps it from bringing
        // back what they removed.
        rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, ledgeClimb_, *solid);
        rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);

        Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
        // Linking neighbours uses the true climb and not ledgeClimb_, so the looser ledge filter
        // does not let agents step up higher.
        if (!rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return {};
        solid.reset();
        // Must come before the erosion, which shrinks walkable ground from its edges: the cleared
        // footprints then get the agent's radius of clearance too.
        ClearInsides(tx, tz, *chf);
        // Layer partitioning: no distance field, and tidier polygons than monotone sweeps.
        if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf) ||
            !rcBuildLayerRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea))
            return {};

        Owned<rcContourSet> contours(rcAllocContourSet());
        if (!rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
            contours->nconts == 0)
            return {};
        Owned<rcPolyMesh> polys(rcAllocPolyMesh());
        if (!rcBuildPolyMesh(&ctx_, *contours, cfg.maxVertsPerPoly, *polys) || polys->npolys == 0)
            return {};
        Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
        if (!rcBuildPolyMeshDetail(&ctx_, *polys, *chf, cfg.detailSampleDist,
                                   cfg.detailSampleMaxError, *detail))
            return {};
        return Pack(tx, tz, *polys, *detail);
    }

private:
    // Straight from the sources' vertices: Recast reads only those the tile's triangles name.
    void Rasterise(const rcConfig& cfg, rcHeightfield& solid) {
        const NavMeshSources& src = grid_.sources();
        indices_.clear();
        for (int t : tris_)
            indices_.insert(indices_.end(), src.triangles.begin() + t * 3,
                            src.triangles.begin() + t * 3 + 3);
        const int count = static_cast<int>(tris_.size());
        const float* verts = &src.vertices.front().x;
        const int vertCount = static_cast<int>(src.vertices.size());
        // Recast marks only triangles that face up and are flat enough, and leaves the other
        // entries as they are, so the reused buffer has to be reset for each tile.
        areas_.assign(count, RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx_, cfg.walkableSlopeAngle, verts, vertCount, indices_.data(),
                                count, areas_.data());
        rcRasterizeTriangles(&ctx_, verts, vertCount, indices_.data(), areas_.data(), count, solid,
                             cfg.walkableClimb);
    }

    // Recast sees surfaces, not solids: ground enclosed by an obstacle would stay walkable.
    // Its top stays, so agents can still stand on what they can climb onto.
    void ClearInsides(int tx, int tz, rcCompactHeightfield& chf) {
        const NavMeshSources& src = grid_.sources();
        for (int i : grid_.volumes(tx, tz)) {
            const NavVolume& v = src.volumes[i];
            points_.clear();
            for (const Vector2& p : v.footprint) points_.insert(points_.end(), {p.x, v.minY, p.y});
            // Only floors between the two heights are cleared. By default an obstacle from 0 to 1
            // clears -0.4 to 0.7: this catches ground slightly under its base and stops two
            // vertical voxels short of the top, whose surface stays.
            rcMarkConvexPolyArea(&ctx_, points_.data(), static_cast<int>(v.footprint.size()),
                                 v.minY - settings_.maxClimb, v.maxY - 2 * cfg_.ch, RC_NULL_AREA,
                                 chf);
        }
    }

    TileData Pack(int tx, int tz, rcPolyMesh& polys, const rcPolyMeshDetail& detail) {
        // Detour's query filters pass over polygons whose flags are 0, and Recast leaves them at
        // 0, so without this step no path could use the mesh.
        for (int i = 0; i < polys.npolys; ++i)
            polys.flags[i] = polys.areas[i] == RC_NULL_AREA ? 0 : 1;
        dtNavMeshCreateParams p{};
        p.verts = polys.verts;
        p.vertCount = polys.nverts;
        p.polys = polys.polys;
        p.polyAreas = polys.areas;
        p.polyFlags = polys.flags;
        p.polyCount = polys.npolys;
        p.nvp = polys.nvp;
        p.detailMeshes = detail.meshes;
        p.detailVerts = detail.verts;
        p.detailVertsCount = detail.nverts;
        p.detailTris = detail.tris;
        p.detailTriCount = detail.ntris;
        p.walkableHeight = settings_.agentHeight;
        p.walkableRadius = settings_.agentRadius;
        p.walkableClimb = settings_.maxClimb;
        p.tileX = tx;
        p.tileY = tz;
        // The bounds come from the polygon mesh, where Recast has already taken the border off,
        // and not from the widened ones Build set up.
        rcVcopy(p.bmin, polys.bmin);
        rcVcopy(p.bmax, polys.bmax);
        p.cs = cfg_.cs;
        p.ch = cfg_.ch;
        p.buildBvTree = true;
        TileData out;
        if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return {};
        return out;
    }

    const TileGrid& grid_;
    NavMeshBuildSettings settings_;
    rcConfig cfg_{};
    int ledgeClimb_ = 0;
    rcContext ctx_{false};
    std::vector<int> tris_;
    std::vector<int> indices_;
    std::vector<unsigned char> areas_;
    std::vector<float> points_;
};

int Bits(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

int Workers() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

// Tiles are independent until they join the mesh, so they are built on several threads; each
// worker takes the next tile left, as tiles differ in work.
std::vector<TileData> BuildTiles(const NavMeshBuildSettings& s, const TileGrid& grid, int workers) {
    const int count = grid.columns() * grid.rows();
    std::vector<TileData> tiles(count);
    std::atomic<int> next{0};
    OnWorkers(std::min(count, workers), [&](int) {
        TileBuilder builder(s, grid);
        // fetch_add hands each index to just one worker, and tiles has its full size beforehand,
        // so the writes never collide.
        for (int i; (i = next.fetch_add(1)) < count;)
            tiles[i] = builder.Build(i % grid.columns(), i / grid.columns());
    });
    return tiles;
}

}  // namespace

std::shared_ptr<NavMesh> BuildNavMesh(const NavMeshBuildSettings& settings,
                                      const NavMeshSources& sources) {
    const int workers = Workers();
    const TileGrid grid(settings, sources, workers);
    if (grid.empty()) return nullptr;
    std::vector<TileData> tiles = BuildTiles(settings, grid, workers);

    dtNavMeshParams params{};
    const Vector3 origin = grid.min();
    rcVcopy(params.orig, &origin.x);
    params.tileWidth = params.tileHeight = grid.tileSize();
    // Tile and polygon numbers share 22 bits of Detour's polygon reference. With 20 tiles, 5 bits
    // give 32 slots and the other 17 allow 131072 polygons a tile; at the cap of 14 it is 16384
    // tiles of 256.
    const int tileBits = std::min(Bits(static_cast<int>(tiles.size())), 14);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        for (TileData& t : tiles) dtFree(t.data);
        return nullptr;
    }
    bool any = false;
    for (TileData& t : tiles) {
        if (!t.data) continue;
        // With DT_TILE_FREE_DATA the mesh frees the blob, but only once addTile has succeeded; a
        // refused one still has to be freed here.
        if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(t.data);
        else
            any = true;
    }
    if (!any) {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    return std::make_shared<NavMesh>(mesh, AgentExtents(settings));
}

Vector3 AgentExtents(const NavMeshBuildSettings& settings) {
    // Erosion rounds the radius up to whole cells, so an agent against a wall can stand slightly
    // off the mesh; the extra cell covers that. The defaults give 0.8, 2, 0.8.
    const float reach = settings.agentRadius + settings.cellSize;
    return {reach, settings.agentHeight, reach};
}

}  // namespace engine
