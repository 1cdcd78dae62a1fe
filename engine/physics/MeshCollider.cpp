/*
 * Turns a triangle mesh into a Bullet shape in two layers: a bounding tree over the mesh's own
 * arrays, and a light scaled wrapper made anew for each call to BuildShape. The tree is built on
 * first need and kept until SetSharedMesh drops it. Scene loading takes the same path: each field
 * reader copies the current mesh, swaps in its half and sets the result.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/core/TypeRegistry.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletGlue.h"

namespace engine {

// `arrays` points into the vectors of `mesh`, and `tree` points at `arrays`. Members are destroyed
// in reverse order, so the tree goes first; keep them declared this way round.
struct MeshCollider::Built {
    explicit Built(std::shared_ptr<const TriangleMesh> m) : mesh(std::move(m)) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = sizeof(Vector3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        arrays.addIndexedMesh(part, PHY_INTEGER);
        tree = std::make_unique<btBvhTriangleMeshShape>(&arrays, true);
    }
    std::shared_ptr<const TriangleMesh> mesh;
    btTriangleIndexVertexArray arrays;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

void MeshCollider::SetSharedMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    // Dropped before the change is announced, so a rebuild cannot pick up the old tree. A shape
    // still in use holds its own reference to it.
    built_.reset();
    ShapeChanged();
}

bool MeshCollider::CheckMesh() const {
    std::string problem;
    // Emptiness is tested first because max_element below would return the end iterator, which
    // must not be dereferenced.
    if (mesh_->indices.empty())
        problem = "no triangles";
    else if (mesh_->indices.size() % 3 != 0)
        problem = std::to_string(mesh_->indices.size()) + " indices, not a multiple of 3";
    else if (*std::max_element(mesh_->indices.begin(), mesh_->indices.end()) >=
             mesh_->vertices.size())
        problem = "an index beyond its " + std::to_string(mesh_->vertices.size()) + " vertices";
    if (problem.empty()) return true;
    Log::Error("MeshCollider on \"" + gameObject().name() + "\" has " + problem +
               "; it collides with nothing");
    return false;
}

Collider::Shape MeshCollider::BuildShape(const Vector3& scale) {
    if (!mesh_) return {};  // the code that adds it gives the mesh next
    if (!built_) {
        // A failed check leaves `built_` null, so the next call checks and logs again.
        if (!CheckMesh()) return {};
        built_ = std::make_shared<Built>(mesh_);
    }
    // The wrapper only borrows the tree, so `built_` travels with it and must be released after
    // it.
    return {std::make_unique<btScaledBvhTriangleMeshShape>(built_->tree.get(), ToBt(scale)),
            built_};
}

namespace {

// The two authored halves of the mesh, each replacing its half of the current one.
void ReadVertices(MeshCollider& c, const Json& j, LoadContext& ctx) {
    TriangleMesh mesh = c.sharedMesh() ? *c.sharedMesh() : TriangleMesh{};
    ReadField(j, mesh.vertices, ctx);
    c.SetSharedMesh(std::make_shared<const TriangleMesh>(std::move(mesh)));
}

void ReadTriangles(MeshCollider& c, const Json& j, LoadContext& ctx) {
    TriangleMesh mesh = c.sharedMesh() ? *c.sharedMesh() : TriangleMesh{};
    std::vector<int> indices;
    ReadField(j, indices, ctx);
    // Read as signed, since -1 stored straight into an unsigned index would become 4294967295.
    if (std::any_of(indices.begin(), indices.end(), [](int i) { return i < 0; }))
        throw FieldError("triangle indices cannot be negative");
    mesh.indices.assign(indices.begin(), indices.end());
    c.SetSharedMesh(std::make_shared<const TriangleMesh>(std::move(mesh)));
}

}  // namespace

LONGSHOT_REGISTER_TYPE(MeshCollider) {
    type.Base<Collider>();
    type.Field("vertices", ReadVertices);
    type.Field("triangles", ReadTriangles);
}

}  // namespace engine
