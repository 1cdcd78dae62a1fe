/*
 * Folds the tiles of a Detour mesh into one 64-bit number, so a test can compare two bakes, or a
 * bake with a recorded value. The constructor does all the work, and each value passes through
 * AddBytes in turn, so the order of the calls is part of the result: moving or adding one changes
 * the digests recorded in NavMeshBakeTest.
 */
#pragma once
#include <DetourNavMesh.h>

#include <cstdint>
#include <cstring>

namespace nav_test {

// FNV-1a over everything a baked tile holds that a query reads: its place, polygons, vertices,
// neighbours and detail triangles. Equal digests mean the same mesh, bit for bit.
class NavMeshDigest {
public:
    explicit NavMeshDigest(const dtNavMesh& mesh) {
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh.getTile(i);
            // getMaxTiles counts slots, not tiles; an unused slot has no header.
            if (!tile || !tile->header) continue;
            const dtMeshHeader& h = *tile->header;
            Add(h.x, h.y, h.layer, h.polyCount, h.vertCount, h.detailMeshCount, h.detailVertCount,
                h.detailTriCount);
            AddArray(h.bmin, 3);
            AddArray(h.bmax, 3);
            AddArray(tile->verts, h.vertCount * 3);
            for (int p = 0; p < h.polyCount; ++p) {
                const dtPoly& poly = tile->polys[p];
                AddArray(poly.verts, DT_VERTS_PER_POLYGON);
                AddArray(poly.neis, DT_VERTS_PER_POLYGON);
                // Takes chosen fields instead of the whole dtPoly, whose firstLink is set when the
                // tile is added and is not baked data.
                Add(poly.flags, poly.vertCount, poly.areaAndtype);
            }
            for (int d = 0; d < h.detailMeshCount; ++d) {
                const dtPolyDetail& pd = tile->detailMeshes[d];
                Add(pd.vertBase, pd.triBase, pd.vertCount, pd.triCount);
            }
            AddArray(tile->detailVerts, h.detailVertCount * 3);
            AddArray(tile->detailTris, h.detailTriCount * 4);
            ++tiles_;
        }
    }

    std::uint64_t value() const { return hash_; }
    int tiles() const { return tiles_; }

private:
    // The comma fold hashes the arguments from left to right. Pass plain numbers: a struct's
    // padding bytes would enter the hash.
    template <class... T>
    void Add(const T&... values) {
        (AddBytes(&values, sizeof(values)), ...);
    }
    template <class T>
    void AddArray(const T* values, int count) {
        AddBytes(values, sizeof(T) * static_cast<size_t>(count));
    }
    void AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }

    std::uint64_t hash_ = 14695981039346656037ull;
    int tiles_ = 0;
};

}  // namespace nav_test
