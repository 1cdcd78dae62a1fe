/*
 * Turns rings along a path into triangle surfaces with smooth normals and a colour per vertex,
 * gathering several shapes into one mesh if wanted. Ellipsoids and spikes are only lists of rings
 * passed to the loft, so vertices and triangles are made in a single place. The loft places the
 * ring points first, then derives normals from neighbouring points, then joins the rings.
 * Finishing moves the shared buffers into the mesh and leaves them empty for the next one.
 */
#include "game/targets/AnimalModelMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace game::animal {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kSamePlace = 1e-5f;

bool SamePlace(const Ring& a, const Ring& b) {
    return glm::distance(a.center, b.center) < kSamePlace && std::abs(a.rx - b.rx) < kSamePlace &&
           std::abs(a.ry - b.ry) < kSamePlace;
}

bool IsPoint(const Ring& r) {
    return r.rx < kSamePlace && r.ry < kSamePlace;
}

// Keeps the sign and bends the circle toward a square as `square` goes to 1.
float Shape(float v, float square) {
    // At square 1 the exponent is 0.3, so the 45° point moves from 0.71 to about 0.90 of each
    // radius, while 0 and 1 stay put and the extents do not grow.
    const float k = 1.0f - 0.7f * square;
    return std::copysign(std::pow(std::abs(v), k), v);
}

Vector3 SquareTo(const Vector3& v, const Vector3& axis) {
    const Vector3 p = v - axis * glm::dot(v, axis);
    return glm::length(p) > 1e-4f ? glm::normalize(p) : Vector3{0};
}

}  // namespace

Color Hex(const char* rgb) {
    unsigned r = 0, g = 0, b = 0;
    // Channels that fail to parse keep 0, so a malformed string gives black or a partly black
    // colour instead of an error.
    std::sscanf(rgb, "#%02x%02x%02x", &r, &g, &b);
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

Color Mix(Color a, Color b, float t) {
    return engine::Lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

void MeshSink::Loft(const LoftDef& def) {
    const auto& rings = def.rings;
    const int n = static_cast<int>(rings.size());
    if (n < 2) return;
    const int seg = std::max(3, def.segments);

    // The neighbours that give the path its direction skip rings at the same centre.
    auto prevDistinct = [&](int i) {
        for (int j = i - 1; j >= 0; --j)
            if (glm::distance(rings[j].center, rings[i].center) > kSamePlace) return j;
        return i;
    };
    auto nextDistinct = [&](int i) {
        for (int j = i + 1; j < n; ++j)
            if (glm::distance(rings[j].center, rings[i].center) > kSamePlace) return j;
        return i;
    };

    std::vector<Vector3> axis(n), points(static_cast<size_t>(n) * seg);
    for (int i = 0; i < n; ++i) {
        // The direction runs from the last different centre to the next one, so both rings of a
        // stripe border get the same axis and the colour edge shows no kink in the shading.
        const Vector3 d = rings[nextDistinct(i)].center - rings[prevDistinct(i)].center;
        axis[i] = glm::length(d) > kSamePlace ? glm::normalize(d) : Vector3{0, 0, 1};
        Vector3 up = SquareTo(def.up, axis[i]);
        // SquareTo gives zero when the wanted up runs along the path, so z stands in for it; with
        // a zero up the ring would collapse to its centre.
        if (glm::length(up) < 0.5f) up = SquareTo({0, 0, 1}, axis[i]);
        const Vector3 right = glm::cross(up, axis[i]);
        for (int j = 0; j < seg; ++j) {
            const float t = kTau * j / seg;
            const Ring& r = rings[i];
            points[i * seg + j] = r.center + right * (r.rx * Shape(std::sin(t), r.square)) +
                                  up * (r.ry * Shape(std::cos(t), r.square));
        }
    }

    const auto first = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        const int p = prevDistinct(i), q = nextDistinct(i);
        for (int j = 0; j < seg; ++j) {
            const Vector3& pos = points[i * seg + j];
            Vector3 normal;
            if (IsPoint(rings[i])) {
                // A tip has no ring to take a slope from, so it faces backward along the path in
                // the first half and forward in the second.
                normal = i < n / 2 ? -axis[i] : axis[i];
            } else {
                const Vector3 around =
                    points[i * seg + (j + 1) % seg] - points[i * seg + (j + seg - 1) % seg];
                const Vector3 along = points[q * seg + j] - points[p * seg + j];
                normal = glm::cross(around, along);
                normal = glm::length(normal) > 1e-8f ? glm::normalize(normal) : axis[i];
                if (glm::dot(normal, pos - rings[i].center) < 0) normal = -normal;
            }
            const Color c = def.paint ? def.paint(pos, normal, rings[i].color) : rings[i].color;
            vertices_.push_back({pos, normal, {0, 0}, c});
        }
    }

    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vector3& pa = vertices_[a].position;
        const Vector3 face =
            glm::cross(vertices_[b].position - pa, vertices_[c].position - pa);
        if (glm::length(face) < 1e-12f) return;
        const Vector3 normal = vertices_[a].normal + vertices_[b].normal + vertices_[c].normal;
        // Winding follows the vertex normals rather than the ring order, so mirrored shapes still
        // face outward.
        if (glm::dot(face, normal) < 0) std::swap(b, c);
        indices_.insert(indices_.end(), {a, b, c});
    };
    for (int i = 0; i + 1 < n; ++i) {
        // Twin rings differ only in colour; a band between them would have no area.
        if (SamePlace(rings[i], rings[i + 1])) continue;
        for (int j = 0; j < seg; ++j) {
            const int k = (j + 1) % seg;
            const uint32_t a = first + i * seg + j, b = first + i * seg + k;
            const uint32_t c = first + (i + 1) * seg + k, d = first + (i + 1) * seg + j;
            if (!IsPoint(rings[i])) tri(a, b, c);
            if (!IsPoint(rings[i + 1])) tri(a, c, d);
        }
    }
}

void MeshSink::Ellipsoid(const Vector3& center, const Vector3& radii, Color color, int segments,
                         int rings, const Paint& paint) {
    LoftDef def{.segments = segments, .paint = paint};
    for (int k = 0; k <= rings; ++k) {
        const float phi = std::numbers::pi_v<float> * k / rings;
        const float s = std::sin(phi);
        def.rings.push_back({center + Vector3{0, 0, -radii.z * std::cos(phi)}, radii.x * s,
                             radii.y * s, color});
    }
    Loft(def);
}

void MeshSink::Spike(const Vector3& from, const Vector3& to, float radius, Color color,
                     int segments) {
    // The two ends must differ, since a zero length cannot be normalised.
    const Vector3 dir = glm::normalize(to - from);
    const Vector3 up = std::abs(dir.y) > 0.9f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    Loft({.rings = {{from - dir * (radius * 0.5f), 0, 0, color},
                    {from, radius, radius, color},
                    {glm::mix(from, to, 0.5f), radius * 0.6f, radius * 0.6f, color},
                    {to, 0, 0, color}},
          .segments = segments,
          .up = up});
}

std::shared_ptr<engine::render::Mesh> MeshSink::Finish() {
    auto mesh = std::make_shared<engine::render::Mesh>(std::move(vertices_), std::move(indices_));
    // A moved-from vector has no promised contents, so clearing is what makes the sink empty and
    // ready for reuse.
    vertices_.clear();
    indices_.clear();
    return mesh;
}

}  // namespace game::animal
