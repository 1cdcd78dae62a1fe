#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Terrain.h"
#include "engine/scenery/ScatterLayer.h"

namespace engine::scenery {

// Spreads prefab instances over a terrain, layer by layer, when it is created: an environment's
// trees, rocks and grass are a few lines of parameters and a seed. The instances become children
// of this object. The ground is `terrain`, else a Terrain on this object or its parent; with
// none it is flat at this object's height. The area and exclusions are in this object's local
// x, z; an area of zero size covers the terrain.
class Scatter : public Component {
public:
    int seed = 1;
    Ref<render::Terrain> terrain;
    Vector2 areaMin{0, 0};
    Vector2 areaMax{0, 0};
    // Multiplies every layer's density: a denser backdrop without restating the layers.
    float density = 1;
    // Multiplies every layer's scale: the same kinds of scenery, smaller or larger.
    float scale = 1;
    std::vector<ScatterLayer> layers;
    std::vector<ScatterExclusion> exclusions;

    // Removes the instances placed before and places every layer again from the fields.
    void Generate();
    int instanceCount() const { return static_cast<int>(instances_.size()); }

    void Awake() override;
    bool TakesFrameSteps() const override { return false; }

private:
    render::Terrain* Ground() const;
    ScatterArea Area(const render::Terrain* ground) const;
    std::vector<Ref<GameObject>> instances_;
};

}  // namespace engine::scenery
