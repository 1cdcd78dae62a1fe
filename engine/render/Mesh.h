/*
 * Defines the vertex layout, the bounding box used for culling, and the mesh that owns its
 * vertices and indices. Readers get const references, so changes go through Set, which also
 * refreshes the bounds and version.
 */
#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine::render {

struct Vertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0};
    Color color = Color::White();
};

// Axis-aligned box; empty while min > max.
struct Bounds {
    // Starting inverted lets the first Encapsulate set both corners to its point.
    Vector3 min{INFINITY};
    Vector3 max{-INFINITY};
    // Testing x is enough because Encapsulate grows the three axes together; a box around one
    // point is not empty.
    bool Empty() const { return min.x > max.x; }
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Extents() const { return (max - min) * 0.5f; }
    void Encapsulate(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Bounds Transformed(const Matrix4x4& m) const;
};

// Triangle mesh kept on the CPU; the device uploads it again whenever the version changes.
class Mesh {
public:
    Mesh();
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
    ~Mesh();
    // The destructor releases the id on the device, so two meshes must not share one.
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const Bounds& bounds() const { return bounds_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    void Set(std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    uint64_t resourceId() const { return id_; }
    uint32_t version() const { return version_; }

private:
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 0;
};

}  // namespace engine::render
