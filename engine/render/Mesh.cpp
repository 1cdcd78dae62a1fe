/*
 * Computes transformed boxes and keeps a mesh's geometry, bounds and version in step, with Set as
 * the one place that changes them.
 */
#include "engine/render/Mesh.h"

#include "engine/render/RenderDevice.h"

namespace engine::render {

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    // Infinite corners would turn into NaN in the arithmetic below.
    if (Empty()) return *this;
    // Arvo's method: the world box of a transformed box from the centre and absolute axes.
    const Vector3 center = Vector3(m * Vector4(Center(), 1));
    const Vector3 e = Extents();
    Vector3 worldExtents{0};
    for (int axis = 0; axis < 3; ++axis) {
        // Turning a box of extents (1, 1, 1) by 45 degrees about y gives x = 0.707 + 0.707 =
        // 1.414.
        worldExtents += glm::abs(Vector3(m[axis])) * e[axis];
    }
    return {center - worldExtents, center + worldExtents};
}

Mesh::Mesh() : id_(NextResourceId()) {}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices) : Mesh() {
    Set(std::move(vertices), std::move(indices));
}

Mesh::~Mesh() {
    Device().ReleaseMesh(id_);
}

void Mesh::Set(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    bounds_ = {};
    for (const Vertex& v : vertices_) bounds_.Encapsulate(v.position);
    ++version_;
}

}  // namespace engine::render
