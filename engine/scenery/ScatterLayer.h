#pragma once
// One kind of scenery spread over ground by a seeded rule. Placement is a pure function of the
// layer, the area, the ground and the seed, so a scene file describes thousands of objects in a
// few lines and loads the same every time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::scenery {

// Ground kept clear: a circle (from == to) or a strip along a path, in the scatter's local x, z.
// With `object` set, the circle sits on that object instead (a start marker).
struct ScatterExclusion {
    Vector2 from{0, 0};
    Vector2 to{0, 0};
    float radius = 5;
    Ref<GameObject> object;
    static void Describe(FieldTable<ScatterExclusion>& t);
};

struct ScatterLayer {
    std::string name;    // names the instances ("Pine 12"); the prefab's stem when empty
    std::string prefab;  // asset path of what is placed
    float perHectare = 50;
    Vector2 heightRange{-1e6f, 1e6f};  // metres above the ground object's base
    Vector2 slopeRange{0, 90};         // degrees from level
    Vector2 scaleRange{1, 1};
    float yawJitter = 360;  // degrees, around the vertical
    float tiltJitter = 0;   // degrees of lean in a random direction
    float sink = 0;         // metres below the surface the base goes, so slopes show no gap
    float minSpacing = 0;   // metres between instances of this layer
    float maxDistance = 0;  // from the area's centre; 0 reaches the whole area
    int seed = 0;           // added to the scatter's seed: layers vary on their own
    static void Describe(FieldTable<ScatterLayer>& t);
};

struct ScatterInstance {
    Vector3 position;  // local x, z; y is the ground height there, less the sink
    Quaternion rotation;
    float scale = 1;
};

// What placement asks of the ground: its height (local y) and its slope in degrees at local x, z.
struct ScatterGround {
    std::function<float(float x, float z)> height;
    std::function<float(float x, float z)> slope;
};

struct ScatterArea {
    Vector2 min{0, 0};
    Vector2 max{100, 100};
    std::vector<ScatterExclusion> exclusions;  // by from, to and radius (objects resolved)
};

// Instances of one layer, deterministic for (layer, area, ground, seed).
std::vector<ScatterInstance> PlaceLayer(const ScatterLayer& layer, const ScatterArea& area,
                                        const ScatterGround& ground, int seed);

}  // namespace engine::scenery
