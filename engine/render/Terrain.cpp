/*
 * Generates a heightfield from seeded noise, cuts its mesh into separately culled chunks and
 * answers height queries from the same grid. Generate() fills heights_, has the whole mesh built
 * and coloured from it, and BuildChunks() copies that mesh into chunks_. Collect() draws the
 * chunks, while SampleHeight() interpolates heights_ directly, so both must keep the same cell
 * diagonal and ignore rotation and scale. Enabled terrains also sit in a list of their own, whose
 * last entry is the active one.
 */
#include "engine/render/Terrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshBuilder.h"

#include <stb_perlin.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Tileable grey noise: the ground colour times this varies by up to `strength`.
std::shared_ptr<Texture2D> Mottling(float strength) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->wrapMode = WrapMode::Repeat;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The octaves have 4, 8 and 16 cells with amplitudes 0.5, 0.25 and 0.125. Doubling
            // from 4 keeps the counts powers of two, which stb_perlin needs for wrapping.
            float n = 0, amplitude = 0.5f;
            // Each octave wraps at its own whole number of cells, so the tile repeats seamlessly.
            for (int cells = 4; cells <= 16; cells *= 2, amplitude *= 0.5f) {
                n += amplitude * stb_perlin_noise3(static_cast<float>(x) * cells / kSize, 0.5f,
                                                   static_cast<float>(y) * cells / kSize, cells, 0,
                                                   cells);
            }
            // Brightness stays between 1 - strength and 1, so the mottling only darkens the
            // ground.
            const float v = 1 - strength * math::Clamp01(n + 0.5f);
            texture->SetPixel(x, y, {v, v, v, 1});
        }
    }
    texture->Apply();
    return texture;
}

std::vector<Terrain*>& Enabled() {
    static std::vector<Terrain*> terrains;
    return terrains;
}

}  // namespace

Terrain* Terrain::activeTerrain() {
    // Entries stay in enabling order, so disabling the last one makes the one enabled before it
    // active again.
    return Enabled().empty() ? nullptr : Enabled().back();
}

float SampleHeight(float worldX, float worldZ) {
    const Terrain* t = Terrain::activeTerrain();
    return t ? t->SampleHeight(worldX, worldZ) : 0.0f;
}

void Terrain::Awake() {
    // A grid already generated before Awake is kept.
    if (heights_.empty()) Generate();
}

void Terrain::OnEnable() {
    Renderer::OnEnable();
    Enabled().push_back(this);
}

void Terrain::OnDisable() {
    Renderer::OnDisable();
    std::erase(Enabled(), this);
}

void Terrain::Generate() {
    // Two vertices per side is the least that makes a cell; the divisions by res - 1 rely on it.
    // The clamped value is stored back because the sampling and chunk code read the field.
    resolution = std::clamp(resolution, 2, 1025);
    const int res = resolution;
    // The seed moves the sample plane through the 3D noise, so each seed is another landscape.
    const float offset = static_cast<float>(seed % 10007) * 7.31f + 0.5f;
    heights_.assign(static_cast<size_t>(res) * res, 0);
    for (int z = 0; z < res; ++z) {
        for (int x = 0; x < res; ++x) {
            // A size of 200 with 129 vertices per side puts them 200 / 128 = 1.5625 apart.
            const float wx = size.x * x / (res - 1), wz = size.z * z / (res - 1);
            const float n = stb_perlin_fbm_noise3(wx * noiseScale, offset, wz * noiseScale,
                                                  lacunarity, gain, std::max(octaves, 1));
            const float unit = math::Clamp01(n * 0.5f + 0.5f);
            const float floor = math::Clamp01(flatness);
            // With flatness 0.15, a unit of 0.1 becomes 0, and 0.575 becomes about (0.575 - 0.15)
            // / 0.85 = 0.5.
            const float shaped = unit <= floor ? 0 : (unit - floor) / (1 - floor + 1e-6f);
            const float fromClearing = glm::length(Vector2{wx, wz} - clearingCenter);
            // Zero within the clearing radius, rising to 1 over the falloff distance. Radius 10
            // and falloff 20 give 0.5 at distance 20; a radius of 0 turns the clearing off.
            const float open = clearingRadius > 0 ? math::Clamp01((fromClearing - clearingRadius) /
                                                                  std::max(clearingFalloff, 1e-3f))
                                                  : 1.0f;
            // Smoothstep has no slope at either end, so the clearing meets the hills without a
            // crease.
            const float ease = open * open * (3 - 2 * open);
            // Squaring widens the low ground and sharpens the heights: a shaped value of 0.5 with
            // size.y 30 gives 7.5 outside the clearing.
            heights_[static_cast<size_t>(z) * res + x] = shaped * shaped * size.y * ease;
        }
    }
    HeightfieldDef def;
    def.resolution = res;
    def.size = {size.x, size.z};
    def.heights = heights_;
    def.color = [this](const Vector3& p, const Vector3& n) { return ColorAt(p, n); };
    def.uvTileSize = uvTileSize;
    // The whole mesh is only a temporary here; the chunks copy the vertices they need from it.
    BuildChunks(*BuildHeightfield(def));
}

Color Terrain::ColorAt(const Vector3& p, const Vector3& n) const {
    const float h = size.y > 0 ? p.y / size.y : 0;
    // The order of the blends matters: steepness covers the height gradient, and the peak colour
    // covers both. Steepness fades in as n.y falls from 0.9 to 0.65, and the peak colour is
    // complete 1/12 of size.y above peakHeight.
    Color c = Lerp(lowColor, highColor, math::Clamp01(h / std::max(peakHeight, 0.01f)));
    c = Lerp(c, steepColor, math::Clamp01((0.9f - n.y) * 4));
    return Lerp(c, peakColor, math::Clamp01((h - peakHeight) * 12));
}

float Terrain::HeightAt(int x, int z) const {
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return heights_[static_cast<size_t>(z) * resolution + x];
}

float Terrain::SampleHeight(float worldX, float worldZ) const {
    // Before any grid exists the surface counts as flat at the object's own height.
    if (heights_.empty()) return transform().position().y;
    const Vector3 origin = transform().position();
    const float gx = std::clamp((worldX - origin.x) / size.x, 0.0f, 1.0f) * (resolution - 1);
    const float gz = std::clamp((worldZ - origin.z) / size.z, 0.0f, 1.0f) * (resolution - 1);
    // The cap keeps the far edge inside the last cell: at resolution 129, gx 128 gives x 127 and
    // fx 1, so x + 1 still exists.
    const int x = std::min(static_cast<int>(gx), resolution - 2);
    const int z = std::min(static_cast<int>(gz), resolution - 2);
    const float fx = gx - x, fz = gz - z;
    // With h00 0, h10 2 and h11 4, fx 0.75 and fz 0.25 lie on the first triangle and give 1.5 +
    // 0.5 = 2.
    const float h00 = HeightAt(x, z), h10 = HeightAt(x + 1, z);
    const float h01 = HeightAt(x, z + 1), h11 = HeightAt(x + 1, z + 1);
    // Each grid cell is split along its (x, z) -> (x + 1, z + 1) diagonal, as the mesh is.
    const float h = fx >= fz ? h00 + fx * (h10 - h00) + fz * (h11 - h10)
                             : h00 + fz * (h01 - h00) + fx * (h11 - h01);
    return origin.y + h;
}

const Material& Terrain::GroundMaterial() {
    const Material& source = drawMaterial();
    if (source.mainTexture || detailStrength <= 0) return source;
    // The mottling goes on a copy, so other users of the source material do not get it. The copy
    // is kept until the draw material is a different object.
    if (!ground_ || groundSource_ != &source) {
        ground_ = std::make_shared<Material>(source);
        ground_->mainTexture = Mottling(math::Clamp01(detailStrength));
        groundSource_ = &source;
    }
    return *ground_;
}

void Terrain::BuildChunks(const Mesh& whole) {
    chunks_.clear();
    bounds_ = whole.bounds();
    const int res = resolution;
    // At least one cell, or the loops below would never advance.
    const int step = std::max(chunkCells, 1);
    const auto& source = whole.vertices();
    for (int z0 = 0; z0 < res - 1; z0 += step) {
        for (int x0 = 0; x0 < res - 1; x0 += step) {
            // The last chunk in a row or column may be smaller. Resolution 129 with 32 cells gives
            // 4 x 4 chunks of 33 x 33 vertices.
            const int x1 = std::min(x0 + step, res - 1), z1 = std::min(z0 + step, res - 1);
            const int columns = x1 - x0 + 1;
            // Neighbouring chunks each hold the vertices of their common border, copied from the
            // same source, so positions and normals agree along the seam.
            std::vector<Vertex> vertices;
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) vertices.push_back(source[z * res + x]);
            std::vector<uint32_t> indices;
            for (int z = 0; z < z1 - z0; ++z) {
                for (int x = 0; x < x1 - x0; ++x) {
                    // Indices count within this chunk, so a row is columns wide, not res.
                    const auto i = static_cast<uint32_t>(z * columns + x);
                    const auto c = static_cast<uint32_t>(columns);
                    // The same (x, z)-(x + 1, z + 1) diagonal as the whole grid, facing up.
                    indices.insert(indices.end(), {i, i + c + 1, i + 1, i, i + c, i + c + 1});
                }
            }
            chunks_.push_back(std::make_shared<Mesh>(std::move(vertices), std::move(indices)));
        }
    }
}

Bounds Terrain::worldBounds() const {
    // The same translation-only placement that Collect() draws with.
    return bounds_.Transformed(glm::translate(Matrix4x4(1), transform().position()));
}

void Terrain::Collect(RenderQueue& queue, const RenderView& view) {
    // Only the position moves a terrain: rotation and scale would break SampleHeight.
    const Matrix4x4 model = glm::translate(Matrix4x4(1), transform().position());
    // The ground material is asked for only when a chunk is in view, so the mottling is not made
    // for a terrain that has not been seen.
    for (const auto& chunk : chunks_) {
        if (view.frustum.Intersects(chunk->bounds().Transformed(model)))
            queue.AddMesh(*chunk, GroundMaterial(), model);
    }
}

}  // namespace engine::render

using engine::render::Terrain;
// Only the parameters are registered, not the heights; Awake() generates the grid from them.
LONGSHOT_REGISTER_TYPE(Terrain) {
    type.Base<engine::render::Renderer>();
    type.Field("size", &Terrain::size);
    type.Field("resolution", &Terrain::resolution);
    type.Field("seed", &Terrain::seed);
    type.Field("noiseScale", &Terrain::noiseScale);
    type.Field("octaves", &Terrain::octaves);
    type.Field("lacunarity", &Terrain::lacunarity);
    type.Field("gain", &Terrain::gain);
    type.Field("flatness", &Terrain::flatness);
    type.Field("clearingCenter", &Terrain::clearingCenter);
    type.Field("clearingRadius", &Terrain::clearingRadius);
    type.Field("clearingFalloff", &Terrain::clearingFalloff);
    type.Field("lowColor", &Terrain::lowColor);
    type.Field("highColor", &Terrain::highColor);
    type.Field("steepColor", &Terrain::steepColor);
    type.Field("peakColor", &Terrain::peakColor);
    type.Field("peakHeight", &Terrain::peakHeight);
    type.Field("detailStrength", &Terrain::detailStrength);
    type.Field("uvTileSize", &Terrain::uvTileSize);
    type.Field("chunkCells", &Terrain::chunkCells);
}
