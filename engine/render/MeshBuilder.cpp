/*
 * Generates vertices and indices for the basic solids, planes and heightfields. Round shapes
 * describe a profile from bottom to top and let Lathe revolve it, while boxes and grids add their
 * vertices directly and join them with Quad. Both routes go through Triangle, which picks the
 * winding from the vertex normals, so normals must be right before triangles are added. Finish
 * then hands the arrays to a new Mesh.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::render {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

class Builder {
public:
    // Returns the new vertex's index. Nothing is merged, so faces that meet at a hard edge keep
    // their own normals.
    uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv,
                 const Color& c = Color::White()) {
        vertices_.push_back({p, n, uv, c});
        return static_cast<uint32_t>(vertices_.size() - 1);
    }

    // Winds the triangle so that it faces the way its vertex normals point.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vector3& pa = vertices_[a].position;
        const Vector3 face = glm::cross(vertices_[b].position - pa, vertices_[c].position - pa);
        const Vector3 normal = vertices_[a].normal + vertices_[b].normal + vertices_[c].normal;
        // For (0,0,0), (1,0,0), (1,0,1) with normals up, the cross product is (0,-1,0) and the dot
        // product -3, so b and c swap. Callers can thus pass either order.
        if (glm::dot(face, normal) < 0) std::swap(b, c);
        indices_.insert(indices_.end(), {a, b, c});
    }

    // Corners must follow the outline, since the split runs from a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Moves the arrays out, so call it last and once.
    std::shared_ptr<Mesh> Finish() {
        return std::make_shared<Mesh>(std::move(vertices_), std::move(indices_));
    }

    // Revolves a profile about the y axis; radius 0 points close the surface.
    struct ProfilePoint {
        float radius, y, normalRadial, normalY, v;
    };
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        segments = std::clamp(segments, 3, kMaxMeshSegments);
        // Offsetting by the vertices already present lets several lathes share one mesh, as a
        // cylinder's side and caps do.
        const auto first = static_cast<uint32_t>(vertices_.size());
        const int columns = segments + 1;  // the seam is duplicated for its own u
        for (const ProfilePoint& p : profile) {
            for (int s = 0; s <= segments; ++s) {
                const float u = static_cast<float>(s) / segments;
                const float a = u * kTau;
                const float sa = std::sin(a), ca = std::cos(a);
                Add({p.radius * sa, p.y, p.radius * ca},
                    glm::normalize(Vector3{p.normalRadial * sa, p.normalY, p.normalRadial * ca}),
                    {u, p.v});
            }
        }
        for (size_t r = 0; r + 1 < profile.size(); ++r) {
            for (int s = 0; s < segments; ++s) {
                const uint32_t i0 = first + static_cast<uint32_t>(r * columns + s);
                const uint32_t i1 = i0 + columns;
                // Each cell is two triangles, one with an edge on row r and one with an edge on
                // row r + 1. Where a row has radius 0 that edge shrinks to a point, so its
                // triangle is skipped and the other closes the surface.
                if (profile[r].radius > 0) Triangle(i0, i0 + 1, i1 + 1);
                if (profile[r + 1].radius > 0) Triangle(i0, i1 + 1, i1);
            }
        }
    }

    void Disc(float radius, float y, bool up, int segments) {
        const float n = up ? 1.0f : -1.0f;
        // A profile from the rim to a centre of radius 0 gives a fan. The normal alone decides
        // which side it faces.
        Lathe({{radius, y, 0, n, 0}, {0, y, 0, n, 1}}, segments);
    }

private:
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace

std::shared_ptr<Mesh> BuildBox(const BoxDef& def) {
    Builder b;
    const Vector3 h = def.size * 0.5f;
    struct Face {
        Vector3 normal, u, v;
    };
    // u and v span the face, and their order sets how the texture lies. For size (2, 4, 6), h is
    // (1, 2, 3), so the +x face is centred at (1, 0, 0) with du = (0, 0, -3) and dv = (0, 2, 0).
    const Face faces[] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        const Vector3 c = f.normal * h;
        const Vector3 du = f.u * h, dv = f.v * h;
        const uint32_t i0 = b.Add(c - du - dv, f.normal, {0, 0});
        const uint32_t i1 = b.Add(c + du - dv, f.normal, {1, 0});
        const uint32_t i2 = b.Add(c + du + dv, f.normal, {1, 1});
        const uint32_t i3 = b.Add(c - du + dv, f.normal, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> BuildSphere(const SphereDef& def) {
    Builder b;
    // A single ring would leave just the two poles, and Lathe would emit no triangles.
    const int rings = std::clamp(def.rings, 2, kMaxMeshSegments);
    std::vector<Builder::ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / rings;
        const float polar = t * std::numbers::pi_v<float>;  // 0 at the bottom pole
        const float radial = std::sin(polar), up = -std::cos(polar);
        profile.push_back({def.radius * radial, def.radius * up, radial, up, t});
    }
    // The sine of a rounded pi is not exactly 0, and Lathe's pole test depends on the radius.
    profile.front().radius = profile.back().radius = 0;
    b.Lathe(profile, def.segments);
    return b.Finish();
}

std::shared_ptr<Mesh> BuildCapsule(const CapsuleDef& def) {
    Builder b;
    const int rings = std::clamp(def.rings, 2, kMaxMeshSegments);
    // Distance from the middle to each hemisphere's centre: radius 0.5 and height 2 give 0.5. A
    // height below the diameter gives 0, and the result is a full sphere taller than asked.
    const float half = std::max(def.height * 0.5f - def.radius, 0.0f);
    const float total = def.height > 0 ? def.height : 1;
    std::vector<Builder::ProfilePoint> profile;
    // Both hemispheres have their own equator row, and the band Lathe builds between those two
    // rows is the straight side.
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
        const float centre = hemisphere == 0 ? -half : half;
        for (int r = 0; r <= rings; ++r) {
            const float t = static_cast<float>(r) / rings;
            const float polar = (hemisphere + t) * std::numbers::pi_v<float> * 0.5f;
            const float radial = std::sin(polar), up = -std::cos(polar);
            const float y = centre + def.radius * up;
            profile.push_back({def.radius * radial, y, radial, up, y / total + 0.5f});
        }
    }
    profile.front().radius = profile.back().radius = 0;
    b.Lathe(profile, def.segments);
    return b.Finish();
}

std::shared_ptr<Mesh> BuildCylinder(const CylinderDef& def) {
    Builder b;
    const float h = def.height * 0.5f;
    // The caps add their own rim vertices, which keeps the edge sharp.
    b.Lathe({{def.radius, -h, 1, 0, 0}, {def.radius, h, 1, 0, 1}}, def.segments);
    if (def.caps) {
        b.Disc(def.radius, h, true, def.segments);
        b.Disc(def.radius, -h, false, def.segments);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> BuildCone(const ConeDef& def) {
    Builder b;
    const float h = def.height * 0.5f;
    // The side normal leans up by the slope of the cone.
    const Vector2 n = glm::normalize(Vector2{def.height, def.radius});
    // Radius 0.5 and height 1 give n = (0.894, 0.447). The tip has one vertex per column, each
    // with that side's normal.
    b.Lathe({{def.radius, -h, n.x, n.y, 0}, {0, h, n.x, n.y, 1}}, def.segments);
    if (def.base) b.Disc(def.radius, -h, false, def.segments);
    return b.Finish();
}

std::shared_ptr<Mesh> BuildPlane(const PlaneDef& def) {
    Builder b;
    const int n = std::clamp(def.subdivisions, 1, kMaxMeshSegments);
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const Vector2 t{static_cast<float>(x) / n, static_cast<float>(z) / n};
            b.Add({(t.x - 0.5f) * def.size.x, 0, (t.y - 0.5f) * def.size.y}, {0, 1, 0},
                  t * def.uvScale);
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const auto i = static_cast<uint32_t>(z * (n + 1) + x);
            // A row holds n + 1 vertices, so i + n + 1 is the neighbour one row on: with n = 2 the
            // first cell is 0, 1, 4, 3.
            b.Quad(i, i + 1, i + n + 2, i + n + 1);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> BuildHeightfield(const HeightfieldDef& def) {
    // Two vertices per side is the least that forms a cell, and it keeps res - 1 above zero.
    const int res = std::max(def.resolution, 2);
    const Vector2 step = def.size / static_cast<float>(res - 1);
    // The function wins over the array. An array with too few values is ignored whole, leaving the
    // ground flat at 0.
    const bool fromArray = !def.height && def.heights.size() >= static_cast<size_t>(res) * res;
    const auto heightAt = [&](int x, int z) {
        x = std::clamp(x, 0, res - 1);
        z = std::clamp(z, 0, res - 1);
        if (fromArray) return def.heights[static_cast<size_t>(z) * res + x];
        // The function receives local distances, not grid indices. It runs five times per vertex,
        // once for the position and four times for the slopes, so it should give equal results for
        // equal input.
        return def.height ? def.height(x * step.x, z * step.y) : 0.0f;
    };
    Builder b;
    const float tile = def.uvTileSize > 0 ? def.uvTileSize : 1;
    for (int z = 0; z < res; ++z) {
        for (int x = 0; x < res; ++x) {
            const Vector3 p{x * step.x, heightAt(x, z), z * step.y};
            // Central differences inside, one-sided ones on the edges.
            const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, res - 1);
            const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, res - 1);
            // Dividing by the real span handles both cases: two steps inside, one at an edge. A
            // rise of 1 per unit along x gives the normal (-0.707, 0.707, 0).
            const float dx = (heightAt(x1, z) - heightAt(x0, z)) / ((x1 - x0) * step.x);
            const float dz = (heightAt(x, z1) - heightAt(x, z0)) / ((z1 - z0) * step.y);
            const Vector3 n = glm::normalize(Vector3{-dx, 1, -dz});
            // Texture coordinates follow distance, not the grid: x = 6 with a tile of 4 gives u =
            // 1.5, whatever the resolution.
            b.Add(p, n, Vector2{p.x, p.z} / tile, def.color ? def.color(p, n) : Color::White());
        }
    }
    for (int z = 0; z + 1 < res; ++z) {
        for (int x = 0; x + 1 < res; ++x) {
            const auto i = static_cast<uint32_t>(z * res + x);
            const auto r = static_cast<uint32_t>(res);
            b.Quad(i, i + 1, i + r + 1, i + r);
        }
    }
    return b.Finish();
}

}  // namespace engine::render
