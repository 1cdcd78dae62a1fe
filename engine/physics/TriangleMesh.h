#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Triangles for a MeshCollider, three indices into `vertices` each, in the collider's local
// space. Plain data, so scene files, generators and renderers can all provide it.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};

}  // namespace engine
