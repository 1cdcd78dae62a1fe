#pragma once
// Low-poly animal surfaces: lofts of elliptic rings along a path, coloured per vertex.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace game::animal {

using engine::Color;
using engine::Vector3;

// One ring of a loft. Two successive rings at the same place make a hard colour edge (a stripe).
struct Ring {
    Vector3 center{0};
    float rx = 0.1f;  // across the path, sideways
    float ry = 0.1f;  // across the path, upward
    Color color = Color::White();
    float square = 0;  // 0 round, 1 nearly box-shaped
};

// Paints a vertex from its local position, its outward normal and the ring's colour.
using Paint = std::function<Color(const Vector3& position, const Vector3& normal, Color ring)>;

struct LoftDef {
    std::vector<Ring> rings{};
    int segments = 8;
    // Which way the rings' ry points; it is kept square to the path.
    Vector3 up{0, 1, 0};
    Paint paint{};
};

class MeshSink {
public:
    void Loft(const LoftDef& def);
    void Ellipsoid(const Vector3& center, const Vector3& radii, Color color, int segments = 8,
                   int rings = 5, const Paint& paint = {});
    // A tapered tube from `from` to `to` with a closed tip.
    void Spike(const Vector3& from, const Vector3& to, float radius, Color color,
               int segments = 6);
    bool Empty() const { return vertices_.empty(); }
    std::shared_ptr<engine::render::Mesh> Finish();

private:
    std::vector<engine::render::Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

Color Hex(const char* rgb);  // "#rrggbb"
Color Mix(Color a, Color b, float t);

}  // namespace game::animal
