/*
 * Turns the scene's colliders and terrains into world-space triangles in one NavMeshSources.
 * Terrain grids go in first, then standing boxes, spheres, capsules and meshes, one pass over a
 * shared collider list for each kind. Grids and meshes are added as plain triangles, while boxes
 * and round shapes go through AddConvex as closed hulls. Nothing is kept between calls, so the
 * result is a snapshot of the transforms at the time of the call.
 */
#include "engine/nav/NavGeometry.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Terrain.h"

namespace engine {
namespace {

// The w of 1 lets the matrix's translation act on the point; dropping w afterwards is right for
// affine transforms.
Vector3 Apply(const Matrix4x4& m, const Vector3& p) {
    return Vector3(m * glm::vec4(p, 1));
}

void AddGrid(NavMeshSources& out, const Matrix4x4& m, int width, int depth, Vector2 cell,
             const std::vector<float>& heights) {
    // A grid needs two samples each way to form a cell. A height count that does not match would
    // make the row lookup below read the wrong samples or run past the end.
    if (width < 2 || depth < 2 || heights.size() != static_cast<size_t>(width) * depth) return;
    // Each sample is placed once and shared by the six triangles around it.
    const int first = static_cast<int>(out.vertices.size());
    out.vertices.reserve(out.vertices.size() + heights.size());
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x)
            out.vertices.push_back(
                Apply(m, {x * cell.x, heights[static_cast<size_t>(z) * width + x], z * cell.y}));
    out.triangles.reserve(out.triangles.size() + static_cast<size_t>(width - 1) * (depth - 1) * 6);
    for (int z = 0; z + 1 < depth; ++z)
        for (int x = 0; x + 1 < width; ++x) {
            // The same diagonal as the collider, so agents stand on the ground bullets hit.
            const int a = first + z * width + x, b = a + 1, c = a + width + 1, d = a + width;
            // Corners run a (x, z), b (x+1, z), c (x+1, z+1), d (x, z+1). With width 3, the cell
            // at x 0, z 1 gives a = first+3, b = first+4, c = first+7, d = first+6. In both
            // triangles this order makes the right-hand normal point to local +Y; swapping two
            // indices would turn it downwards.
            out.AddTriangle(a, c, b);
            out.AddTriangle(a, d, c);
        }
}

void AddBox(NavMeshSources& out, const BoxCollider& box) {
    const Matrix4x4& m = box.transform().localToWorldMatrix();
    std::vector<Vector3> corners;
    // Bits 0, 1 and 2 of i choose the + side of x, y and z, so corner 5 is (+, -, +). The face
    // table depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        corners.push_back(Apply(m, box.center() + sign * box.size() * 0.5f));
    }
    static const std::vector<int> faces = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                           2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    out.AddConvex(corners, faces);
}

// A capsule of radius r around the segment centre ± axis · half, as rings of a sphere split
// at its equator.
void AddCapsule(NavMeshSources& out, const Vector3& centre, const Vector3& axis, float half,
                float r) {
    constexpr int kSides = 10;
    constexpr int kRingsPerCap = 3;
    // The axis must be of unit length. The helper vector changes when the axis is nearly vertical,
    // because its cross product with Up would then shrink to zero and could not be normalized.
    const Vector3 u =
        glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? math::Up : math::Right));
    const Vector3 v = glm::cross(axis, u);
    std::vector<Vector3> points{centre + axis * (half + r)};
    for (int ring = 1; ring < kRingsPerCap * 2; ++ring) {
        // Rings 1 to 5 lie at latitudes 60, 30, 0, -30 and -60 degrees; the first three shift to
        // the upper end of the segment, the last two to the lower.
        const float lat = 90.0f - 180.0f * ring / (kRingsPerCap * 2);
        const float shift = ring <= kRingsPerCap ? half : -half;
        const float along = std::sin(lat * math::Deg2Rad) * r + shift;
        const float across = std::cos(lat * math::Deg2Rad) * r;
        for (int s = 0; s < kSides; ++s) {
            const float a = 2 * static_cast<float>(M_PI) * s / kSides;
            points.push_back(centre + axis * along + (u * std::cos(a) + v * std::sin(a)) * across);
        }
    }
    points.push_back(centre - axis * (half + r));
    const int rings = kRingsPerCap * 2 - 1;
    const int bottom = static_cast<int>(points.size()) - 1;
    // Rings count from 0 here, and point 0 is the top pole. The modulo closes the ring: at(0, 10)
    // is 1 again, the same as at(0, 0).
    const auto at = [](int ring, int side) { return 1 + ring * kSides + side % kSides; };
    std::vector<int> tris;
    for (int s = 0; s < kSides; ++s) {
        tris.insert(tris.end(), {0, at(0, s), at(0, s + 1)});
        tris.insert(tris.end(), {bottom, at(rings - 1, s + 1), at(rings - 1, s)});
        for (int ring = 0; ring + 1 < rings; ++ring)
            tris.insert(tris.end(), {at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s),
                                     at(ring + 1, s + 1), at(ring, s + 1)});
    }
    out.AddConvex(points, tris);
}

void AddSphere(NavMeshSources& out, const SphereCollider& sphere) {
    const Vector3 s = glm::abs(sphere.transform().lossyScale());
    AddCapsule(out, sphere.transform().TransformPoint(sphere.center()), math::Up, 0,
               std::abs(sphere.radius()) * std::max({s.x, s.y, s.z}));
}

void AddCapsule(NavMeshSources& out, const CapsuleCollider& capsule) {
    const Vector3 s = glm::abs(capsule.transform().lossyScale());
    const int d = capsule.direction();
    const float r = std::abs(capsule.radius()) * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    // Height includes both caps, so the radius comes off each half. Height 2 and radius 0.5 along
    // y under scale (1, 2, 1) give r 0.5 and half 1.5. A capsule shorter than its own width clamps
    // to 0 and becomes a sphere.
    const float half = std::max(std::abs(capsule.height()) * s[d] * 0.5f - r, 0.0f);
    Vector3 local(0);
    local[d] = 1;
    AddCapsule(out, capsule.transform().TransformPoint(capsule.center()),
               glm::normalize(capsule.transform().TransformDirection(local)), half, r);
}

void AddMesh(NavMeshSources& out, const MeshCollider& collider) {
    const auto& mesh = collider.sharedMesh();
    if (!mesh) return;
    const Matrix4x4& m = collider.transform().localToWorldMatrix();
    const size_t n = mesh->vertices.size();
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        // A triangle with an index past the vertex list is dropped, and the rest of the mesh is
        // still added.
        if (a >= n || b >= n || c >= n) continue;
        out.AddTriangle(Apply(m, mesh->vertices[a]), Apply(m, mesh->vertices[b]),
                        Apply(m, mesh->vertices[c]));
    }
}

// Dynamic bodies move away from where the mesh would be cut for them.
bool Stands(const Collider& c) {
    // A kinematic or disabled body does not rule its collider out.
    if (!c.isActiveAndEnabled() || c.isTrigger()) return false;
    const Rigidbody* body = c.GetComponentInParent<Rigidbody>();
    return !body || !body->isActiveAndEnabled() || body->isKinematic();
}

// Picks one kind from the colliders of the scene, in scene order.
template <class T, class F>
void ForStanding(const std::vector<Collider*>& colliders, F&& add) {
    for (Collider* c : colliders)
        if (T* t = dynamic_cast<T*>(c); t && Stands(*t)) add(*t);
}

}  // namespace

NavMeshSources CollectNavGeometry() {
    NavMeshSources out;
    // One search of a scene with thousands of objects, rather than one a kind.
    const std::vector<Collider*> colliders = FindObjectsOfType<Collider>();
    // Terrain colliders skip the Stands test, so being a trigger or having a body does not exclude
    // them.
    for (Collider* c : colliders)
        if (auto* t = dynamic_cast<TerrainCollider*>(c); t && t->isActiveAndEnabled())
            AddGrid(out, t->transform().localToWorldMatrix(), t->width(), t->depth(), t->cellSize(),
                    t->heights());
    // A drawn terrain without a collider of its own is still ground to walk on.
    for (render::Terrain* t : FindObjectsOfType<render::Terrain>())
        if (t->isActiveAndEnabled() && !t->GetComponent<TerrainCollider>())
            AddGrid(out, t->transform().localToWorldMatrix(), t->resolution, t->resolution,
                    t->cellSize(), t->heights());
    ForStanding<BoxCollider>(colliders, [&](const BoxCollider& c) { AddBox(out, c); });
    ForStanding<SphereCollider>(colliders, [&](const SphereCollider& c) { AddSphere(out, c); });
    ForStanding<CapsuleCollider>(colliders, [&](const CapsuleCollider& c) { AddCapsule(out, c); });
    ForStanding<MeshCollider>(colliders, [&](const MeshCollider& c) { AddMesh(out, c); });
    return out;
}

}  // namespace engine
