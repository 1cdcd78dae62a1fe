/*
 * Fills a patch of ground with prefab instances when the component awakes. Generate finds the
 * ground, wraps it as height and slope functions, resolves the area and passes both to PlaceLayer
 * for each layer, then instantiates a prefab at each returned spot. It can be called again: the
 * instances it remembers are destroyed first.
 */
#include "engine/scenery/Scatter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

namespace engine::scenery {
namespace {

// Placed scenery stays where it is: cameras cull it through the static grid.
void MakeStatic(GameObject& instance) {
    for (render::MeshRenderer* r : instance.GetComponentsInChildren<render::MeshRenderer>(true))
        r->MakeStatic();
}

}  // namespace

render::Terrain* Scatter::Ground() const {
    if (terrain) return terrain.get();
    if (auto* own = GetComponent<render::Terrain>()) return own;
    return GetComponentInParent<render::Terrain>();
}

ScatterArea Scatter::Area(const render::Terrain* ground) const {
    ScatterArea area{areaMin, areaMax, {}};
    const Vector3 origin = transform().position();
    // Any two equal corners count as unset, not just zeros. Without a ground the area then stays
    // empty.
    if (areaMin == areaMax && ground) {
        const Vector3 corner = ground->transform().position() - origin;
        area.min = {corner.x, corner.z};
        area.max = area.min + Vector2{ground->size.x, ground->size.z};
    }
    // Works on a copy, so the exclusion keeps its object and follows it to a new position on the
    // next Generate.
    for (ScatterExclusion e : exclusions) {
        if (e.object) {
            const Vector3 p = e.object->transform().position() - origin;
            e.from = e.to = {p.x, p.z};
        }
        area.exclusions.push_back(e);
    }
    return area;
}

void Scatter::Generate() {
    for (const Ref<GameObject>& old : instances_)
        if (old) DestroyImmediate(old.get());
    instances_.clear();
    render::Terrain* ground = Ground();
    // The terrain may not have been created yet when this object comes first in the file.
    if (ground && ground->heights().empty()) ground->Generate();
    const Vector3 origin = transform().position();
    // Heights are handed to PlaceLayer relative to this base, so layer height ranges do not depend
    // on where the terrain sits.
    const float base = ground ? ground->transform().position().y : origin.y;
    ScatterGround surface;
    if (ground) {
        surface.height = [=](float x, float z) {
            return ground->SampleHeight(origin.x + x, origin.z + z) - base;
        };
        const Vector2 cell = ground->cellSize();
        // Takes the height difference across one cell to either side in x and z. With cells of 1,
        // a rise of 2 from side to side gives 2 / (2 * 1) = 1, which is 45 degrees.
        surface.slope = [=](float x, float z) {
            const float wx = origin.x + x, wz = origin.z + z;
            const float dx = ground->SampleHeight(wx + cell.x, wz) -
                             ground->SampleHeight(wx - cell.x, wz);
            const float dz = ground->SampleHeight(wx, wz + cell.y) -
                             ground->SampleHeight(wx, wz - cell.y);
            const float rise = std::hypot(dx / (2 * cell.x), dz / (2 * cell.y));
            return math::Rad2Deg * std::atan(rise);
        };
    }
    const ScatterArea area = Area(ground);
    // A copy again: scaling the stored layer would multiply density and scale once more on each
    // Generate.
    for (ScatterLayer layer : layers) {
        layer.perHectare *= density;
        layer.scaleRange *= scale;
        auto prefab = Resources::Load<Prefab>(layer.prefab);
        if (!prefab) {
            Log::Error(gameObject().name() + ": Scatter: no prefab \"" + layer.prefab + "\"");
            continue;
        }
        const std::string name = layer.name.empty()
                                     ? std::filesystem::path(layer.prefab).stem().string()
                                     : layer.name;
        int index = 0;
        for (const ScatterInstance& placed : PlaceLayer(layer, area, surface, seed)) {
            GameObject* go = SceneLoader::Instantiate(*prefab, &transform());
            if (!go) break;
            go->SetName(name + " " + std::to_string(index++));
            Transform& t = go->transform();
            // Moves the height from the ground's base to this object's: with base 10 and origin 4,
            // a height of 3 becomes local y 9.
            t.SetLocalPosition(placed.position + Vector3{0, base - origin.y, 0});
            // Placement is combined with the prefab's own rotation and scale instead of replacing
            // them.
            t.SetLocalRotation(placed.rotation * t.localRotation());
            t.SetLocalScale(t.localScale() * placed.scale);
            // Comes last, when the instance has its final transform.
            MakeStatic(*go);
            instances_.emplace_back(go);
        }
    }
}

void Scatter::Awake() {
    Generate();
}

}  // namespace engine::scenery

using engine::scenery::Scatter;
// The placed instances are not registered; Generate rebuilds them from these fields.
LONGSHOT_REGISTER_TYPE(Scatter) {
    type.Base<engine::Component>();
    type.Field("seed", &Scatter::seed);
    type.Field("terrain", &Scatter::terrain);
    type.Field("areaMin", &Scatter::areaMin);
    type.Field("areaMax", &Scatter::areaMax);
    type.Field("density", &Scatter::density);
    type.Field("scale", &Scatter::scale);
    type.Field("layers", &Scatter::layers);
    type.Field("exclusions", &Scatter::exclusions);
}
