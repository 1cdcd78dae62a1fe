#pragma once
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace engine::render {

// A heightfield generated from fractal Perlin noise with authored parameters and a seed. The
// grid runs from the object's position over size.x in x and size.z in z; heights reach up to
// size.y above it. Rendering and physics read the same grid: a collider built from heights()
// with the same resolution and size matches SampleHeight exactly.
class Terrain : public Renderer {
public:
    Vector3 size{200, 30, 200};
    int resolution = 129;  // vertices per side
    int seed = 1;
    float noiseScale = 0.012f;  // noise cycles per metre
    int octaves = 5;
    float lacunarity = 2;
    float gain = 0.5f;
    // Heights are remapped so this fraction of the range is a flat valley floor.
    float flatness = 0.15f;
    // A flat clearing (local x, z) where the ground eases down to the floor: start areas.
    Vector2 clearingCenter{0, 0};
    float clearingRadius = 0;
    float clearingFalloff = 20;  // metres over which the hills rise again
    Color lowColor{0.30f, 0.46f, 0.20f};
    Color highColor{0.52f, 0.50f, 0.38f};
    Color steepColor{0.42f, 0.39f, 0.34f};
    Color peakColor{0.95f, 0.96f, 0.98f};
    float peakHeight = 0.85f;  // fraction of size.y where the peak colour starts
    // Without a texture of its own the ground gets a generated mottling, repeated every
    // uvTileSize metres, so flat ground does not look painted.
    float detailStrength = 0.25f;
    float uvTileSize = 6;
    // The mesh is cut into square chunks of this many cells, each culled on its own.
    int chunkCells = 32;

    // The terrain most recently enabled, as Terrain.activeTerrain.
    static Terrain* activeTerrain();

    // Height of the surface at a world x, z (world y), interpolated on the mesh's triangles;
    // outside the grid the edge is extended.
    float SampleHeight(float worldX, float worldZ) const;
    float SampleHeight(const Vector3& world) const { return SampleHeight(world.x, world.z); }
    // Local heights, resolution × resolution, rows along x, one row per z step: with cellSize()
    // this is the grid a TerrainCollider takes (SetHeights(resolution, resolution, cellSize(),
    // heights())) to collide with exactly the surface drawn.
    const std::vector<float>& heights() const { return heights_; }
    Vector2 cellSize() const {
        return Vector2{size.x, size.z} / static_cast<float>(resolution - 1);
    }
    // Rebuilds the grid and the mesh from the fields.
    void Generate();

    Bounds worldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    bool TakesFrameSteps() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float HeightAt(int x, int z) const;
    Color ColorAt(const Vector3& p, const Vector3& n) const;

    std::vector<float> heights_;
    const Material& GroundMaterial();

    void BuildChunks(const Mesh& whole);

    std::vector<std::shared_ptr<Mesh>> chunks_;
    Bounds bounds_;
    std::shared_ptr<Material> ground_;  // the draw material with the mottling added
    const Material* groundSource_ = nullptr;
};

// The active terrain's height at a world x, z; 0 with no terrain.
float SampleHeight(float worldX, float worldZ);

}  // namespace engine::render
