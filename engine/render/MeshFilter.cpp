/*
 * Turns mesh descriptions from scene files into shared meshes and picks one by viewing distance.
 * The field readers parse a MeshDefinition, and MeshFromDefinition looks it up in a cache or
 * builds it through the matching builder. An unknown type comes back as null, which the readers
 * turn into a field error. The lods reader sorts its list because MeshAt relies on that order.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace engine::render {

// Counts may be as low as 0 here; the builders raise them to their own minimum, such as 3 segments
// or 2 rings.
void MeshDefinition::Describe(FieldTable<MeshDefinition>& t) {
    t.Field("type", &MeshDefinition::type)
        .Field("size", &MeshDefinition::size)
        .Field("radius", &MeshDefinition::radius)
        .Field("height", &MeshDefinition::height)
        .Field("segments", &MeshDefinition::segments, 0, kMaxMeshSegments)
        .Field("rings", &MeshDefinition::rings, 0, kMaxMeshSegments)
        .Field("subdivisions", &MeshDefinition::subdivisions, 0, kMaxMeshSegments);
}

namespace {

std::shared_ptr<Mesh> Build(const MeshDefinition& d) {
    // The builder structs are filled by position, so reordering their fields would change meanings
    // here without an error where the types match.
    if (d.type == "Box") return BuildBox({d.size});
    if (d.type == "Sphere") return BuildSphere({d.radius, d.segments, d.rings});
    if (d.type == "Capsule") return BuildCapsule({d.radius, d.height, d.segments, d.rings});
    if (d.type == "Cylinder") return BuildCylinder({d.radius, d.height, d.segments, true});
    if (d.type == "Cone") return BuildCone({d.radius, d.height, d.segments, true});
    // The definition's size applies, so a plane without one is 1 by 1, not PlaneDef's 10 by 10.
    if (d.type == "Plane") return BuildPlane({{d.size.x, d.size.z}, d.subdivisions, {1, 1}});
    return nullptr;
}

}  // namespace

std::shared_ptr<Mesh> MeshFromDefinition(const MeshDefinition& d) {
    using Key = std::tuple<std::string, float, float, float, float, float, int, int, int>;
    // Weak pointers let a mesh die with its last user; its entry stays and is refilled on the next
    // request. The key holds every field, even those the type ignores, so two boxes that differ in
    // radius do not share. A new field must join the key, or different shapes would be mixed up.
    static std::map<Key, std::weak_ptr<Mesh>> cache;
    const Key key{d.type,   d.size.x,   d.size.y, d.size.z,      d.radius,
                  d.height, d.segments, d.rings,  d.subdivisions};
    if (auto it = cache.find(key); it != cache.end())
        if (auto mesh = it->second.lock()) return mesh;
    auto mesh = Build(d);
    // Failures are not cached, so each request for an unknown type logs again.
    if (!mesh) {
        Log::Error("Unknown mesh type " + QuoteText(d.type) +
                   " (Box, Sphere, Capsule, Cylinder, Cone or Plane)");
        return nullptr;
    }
    cache[key] = mesh;
    return mesh;
}

const Mesh* MeshFilter::MeshAt(float distance) const {
    const Mesh* chosen = mesh.get();
    // The last level that qualifies wins, hence the ascending order. With levels at 50 and 80, a
    // distance of 60 picks the first and 80 the second. Levels without a mesh are passed over, and
    // the filter still owns the result.
    for (const MeshLod& lod : lods)
        if (distance >= lod.distance && lod.mesh) chosen = lod.mesh.get();
    return chosen;
}

}  // namespace engine::render

using engine::render::MeshFilter;
LONGSHOT_REGISTER_TYPE(MeshFilter) {
    type.Base<engine::Component>();
    type.Field("mesh", [](MeshFilter& f, const engine::Json& j, engine::LoadContext& ctx) {
        engine::render::MeshDefinition definition;
        engine::ReadField(j, definition, ctx);
        f.mesh = engine::render::MeshFromDefinition(definition);
        if (!f.mesh) throw engine::FieldError("unknown mesh type " + engine::QuoteText(definition.type));
    });
    // [{"distance": 80, "mesh": {"type": "Cone", "segments": 5}}, ...]
    type.Field("lods", [](MeshFilter& f, const engine::Json& j, engine::LoadContext& ctx) {
        if (!j.is_array()) engine::ThrowExpected("a list of {distance, mesh}", j);
        // Reading replaces the earlier levels instead of adding to them.
        f.lods.clear();
        for (const engine::Json& entry : j) {
            engine::render::MeshDefinition definition;
            engine::render::MeshLod lod;
            if (!entry.is_object() || !entry.contains("mesh"))
                throw engine::FieldError("a level of detail needs a distance and a mesh");
            // The distance may be left out, and the level then keeps MeshLod's default of 50.
            if (auto distance = entry.find("distance"); distance != entry.end())
                engine::ReadField(*distance, lod.distance, ctx);
            engine::ReadField(entry["mesh"], definition, ctx);
            lod.mesh = engine::render::MeshFromDefinition(definition);
            if (!lod.mesh)
                throw engine::FieldError("unknown mesh type " + engine::QuoteText(definition.type));
            f.lods.push_back(std::move(lod));
        }
        // Files may list the levels in any order.
        std::sort(f.lods.begin(), f.lods.end(),
                  [](const auto& a, const auto& b) { return a.distance < b.distance; });
    });
}
