#pragma once
// Procedural meshes from definition structs: name only what differs from the defaults.
//   auto rock = BuildSphere({.radius = 2, .segments = 10, .rings = 6});
// Solids are centred on the origin with y up; every triangle faces outward (clockwise as seen
// from outside, the front face of our left-handed world).
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::render {

// More segments, rings or subdivisions than this no asset needs; builders take at most this.
inline constexpr int kMaxMeshSegments = 1024;

struct BoxDef {
    Vector3 size{1, 1, 1};
};

struct SphereDef {
    float radius = 0.5f;
    int segments = 24;
    int rings = 16;
};

// Along y; height is the total height, hemispheres included.
struct CapsuleDef {
    float radius = 0.5f;
    float height = 2;
    int segments = 16;
    int rings = 8;  // per hemisphere
};

struct CylinderDef {
    float radius = 0.5f;
    float height = 2;
    int segments = 24;
    bool caps = true;
};

// Base at -height/2, tip at +height/2.
struct ConeDef {
    float radius = 0.5f;
    float height = 1;
    int segments = 24;
    bool base = true;
};

// In the xz plane, facing +y.
struct PlaneDef {
    Vector2 size{10, 10};
    int subdivisions = 1;
    Vector2 uvScale{1, 1};
};

// A grid from the local corner (0, 0) to (size.x, size.y) in x and z. Heights come from `height`
// when set, otherwise from `heights` (resolution × resolution values, rows along x, one row per
// z step); `color` tints each vertex from its position and normal.
struct HeightfieldDef {
    int resolution = 65;  // vertices per side
    Vector2 size{100, 100};
    std::function<float(float x, float z)> height{};
    std::vector<float> heights{};
    std::function<Color(const Vector3& position, const Vector3& normal)> color{};
    float uvTileSize = 4;  // metres per texture repeat
};

std::shared_ptr<Mesh> BuildBox(const BoxDef& def = {});
std::shared_ptr<Mesh> BuildSphere(const SphereDef& def = {});
std::shared_ptr<Mesh> BuildCapsule(const CapsuleDef& def = {});
std::shared_ptr<Mesh> BuildCylinder(const CylinderDef& def = {});
std::shared_ptr<Mesh> BuildCone(const ConeDef& def = {});
std::shared_ptr<Mesh> BuildPlane(const PlaneDef& def = {});
std::shared_ptr<Mesh> BuildHeightfield(const HeightfieldDef& def);

}  // namespace engine::render
