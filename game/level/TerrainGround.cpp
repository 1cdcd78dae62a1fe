/*
 * Builds a terrain collider from the same height grid as the rendered terrain when the object
 * awakes. It goes on the terrain's own object.
 */
#include "game/level/TerrainGround.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Terrain.h"

namespace game {

void TerrainGround::Awake() {
    auto* terrain = GetComponentInChildren<engine::render::Terrain>(true);
    if (!terrain) {
        engine::Log::Error("TerrainGround on " + gameObject().name() + ": no terrain under it");
        return;
    }
    engine::GameObject& ground = terrain->gameObject();
    // A collider already there is kept as it is.
    if (ground.GetComponent<engine::TerrainCollider>()) return;
    // The heights must exist before they are copied to the collider, so an empty grid is generated
    // now.
    if (terrain->heights().empty()) terrain->Generate();
    auto* collider = ground.AddComponent<engine::TerrainCollider>();
    collider->SetHeights(terrain->resolution, terrain->resolution, terrain->cellSize(),
                         terrain->heights());
}

LONGSHOT_REGISTER_TYPE(TerrainGround) {
    type.Base<engine::Component>();
}

}  // namespace game
