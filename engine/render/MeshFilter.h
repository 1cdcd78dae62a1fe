#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::render {

// A procedural mesh as a scene file writes it: {"type": "Sphere", "radius": 2}. Fields that a
// type does not use are ignored; the rest keep the builder's defaults.
struct MeshDefinition {
    std::string type = "Box";  // Box, Sphere, Capsule, Cylinder, Cone, Plane
    Vector3 size{1, 1, 1};     // Box; Plane uses x and z
    float radius = 0.5f;
    float height = 2;
    int segments = 24;
    int rings = 16;
    int subdivisions = 1;
    static void Describe(FieldTable<MeshDefinition>& t);
};

// Equal definitions share one mesh, so the renderer can instance them. Null (and a log line)
// for an unknown type.
std::shared_ptr<Mesh> MeshFromDefinition(const MeshDefinition& definition);

// A coarser mesh used from `distance` metres away.
struct MeshLod {
    float distance = 50;
    std::shared_ptr<Mesh> mesh;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<MeshLod> lods;  // by increasing distance

    // The mesh to draw seen from `distance` metres.
    const Mesh* MeshAt(float distance) const;
    bool TakesFrameSteps() const override { return false; }
};

}  // namespace engine::render
