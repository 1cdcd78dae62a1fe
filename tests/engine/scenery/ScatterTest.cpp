/*
 * Checks scattering at two levels. PlaceLayer() is called directly with simple ground functions,
 * where the number and limits of the instances can be worked out by hand; the Scatter component is
 * then loaded from scene JSON, where instances become child objects of the scattering object. Both
 * levels rely on placement being repeatable: the same seeds and settings must give the same
 * instances in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticRendererGrid.h"
#include "engine/render/Terrain.h"
#include "engine/scenery/Scatter.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::scenery;

// Ground that rises one metre per metre of x beyond x = 50, flat before it.
ScatterGround Ramp() {
    // First the height, then the slope in degrees: one metre up per metre along is 45. At x = 80
    // the ground is 30 high.
    return {[](float x, float) { return std::max(0.0f, x - 50); },
            [](float x, float) { return x > 50 ? 45.0f : 0.0f; }};
}

// 100 by 100 metres is exactly one hectare, so a layer's perHectare is also its number of tries
// here. The last member is the empty exclusion list.
ScatterArea Hectare() {
    return {{0, 0}, {100, 100}, {}};
}

// Compares exactly and in order, since a repeated run must give identical values, not close ones.
// The size check keeps b[i] in range.
bool Same(const std::vector<ScatterInstance>& a, const std::vector<ScatterInstance>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].rotation != b[i].rotation ||
            a[i].scale != b[i].scale)
            return false;
    return true;
}

TEST(ScatterLayerTest, TheSeedsDecideThePlacement) {
    ScatterLayer layer;
    layer.perHectare = 60;
    // Ranges for scale and tilt make Same() compare varying sizes and rotations as well as
    // positions.
    layer.scaleRange = {0.5f, 2};
    layer.tiltJitter = 10;
    const auto a = PlaceLayer(layer, Hectare(), Ramp(), 7);
    EXPECT_TRUE(Same(a, PlaceLayer(layer, Hectare(), Ramp(), 7)));
    EXPECT_FALSE(Same(a, PlaceLayer(layer, Hectare(), Ramp(), 8)));
    layer.seed = 1;  // a layer's own seed moves it without touching the others
    EXPECT_FALSE(Same(a, PlaceLayer(layer, Hectare(), Ramp(), 7)));
}

TEST(ScatterLayerTest, OnOpenGroundTheDensityIsPerHectare) {
    const struct {
        float perHectare;
        ScatterArea area;
        size_t expected;
    } cases[] = {
        {100, Hectare(), 100},
        {100, {{0, 0}, {200, 100}, {}}, 200},
        {100, {{100, 100}, {0, 0}, {}}, 100},  // corners given the other way round
        {2.5f, {{0, 0}, {400, 400}, {}}, 40},
        {0, Hectare(), 0},
    };
    // No ground functions are passed and no limit is set, so no try is rejected and the count is
    // exact: 400 by 400 is 16 hectares, and 16 * 2.5 = 40.
    for (const auto& c : cases) {
        ScatterLayer layer;
        layer.perHectare = c.perHectare;
        EXPECT_EQ(PlaceLayer(layer, c.area, {}, 1).size(), c.expected) << c.perHectare;
    }
}

TEST(ScatterLayerTest, EveryInstanceKeepsTheLayersLimits) {
    struct Case {
        const char* what;
        std::function<void(ScatterLayer&, ScatterArea&)> set;
        std::function<bool(const ScatterInstance&)> holds;
    };
    // Each limit is restated as a place on the ramp, where y = x - 50 past x = 50. Heights 10 to
    // 30 are therefore x from 60 to 80, and slopes up to 30 leave only the flat half. An exclusion
    // is a segment with a radius: equal ends make a circle, different ends a path cleared on both
    // sides.
    const Case cases[] = {
        {"height", [](ScatterLayer& l, ScatterArea&) { l.heightRange = {10, 30}; },
         [](const ScatterInstance& i) { return i.position.x >= 60 && i.position.x <= 80; }},
        {"slope", [](ScatterLayer& l, ScatterArea&) { l.slopeRange = {0, 30}; },
         [](const ScatterInstance& i) { return i.position.x <= 50; }},
        {"steep only", [](ScatterLayer& l, ScatterArea&) { l.slopeRange = {40, 90}; },
         [](const ScatterInstance& i) { return i.position.x > 50; }},
        {"circle",
         [](ScatterLayer&, ScatterArea& a) { a.exclusions.push_back({{30, 30}, {30, 30}, 15, {}}); },
         [](const ScatterInstance& i) {
             return std::hypot(i.position.x - 30, i.position.z - 30) >= 15;
         }},
        {"path",
         [](ScatterLayer&, ScatterArea& a) { a.exclusions.push_back({{0, 50}, {100, 50}, 4, {}}); },
         [](const ScatterInstance& i) { return std::abs(i.position.z - 50) >= 4; }},
        {"distance", [](ScatterLayer& l, ScatterArea&) { l.maxDistance = 20; },
         [](const ScatterInstance& i) {
             // Measured from (50, 50), the middle of the area.
             return std::hypot(i.position.x - 50, i.position.z - 50) <= 20;
         }},
        {"scale", [](ScatterLayer& l, ScatterArea&) { l.scaleRange = {0.5f, 0.75f}; },
         [](const ScatterInstance& i) { return i.scale >= 0.5f && i.scale <= 0.75f; }},
        {"ground and sink", [](ScatterLayer& l, ScatterArea&) { l.sink = 0.25f; },
         [](const ScatterInstance& i) {
             return std::abs(i.position.y - (std::max(0.0f, i.position.x - 50) - 0.25f)) < 1e-4f;
         }},
        {"upright without tilt", [](ScatterLayer&, ScatterArea&) {},
         [](const ScatterInstance& i) {
             // Turning about the vertical axis is allowed. This must hold on the 45 degree half
             // too, so by default instances do not lean with the slope.
             return glm::length(i.rotation * Vector3(0, 1, 0) - Vector3(0, 1, 0)) < 1e-4f;
         }},
    };
    for (const Case& c : cases) {
        ScatterLayer layer;
        layer.perHectare = 400;
        ScatterArea area = Hectare();
        c.set(layer, area);
        const auto placed = PlaceLayer(layer, area, Ramp(), 3);
        // Keeps a case from passing because nothing was placed. The tightest one, a circle of
        // radius 20, covers 1257 of 10000 square metres, so about 50 of the 400 tries.
        EXPECT_GT(placed.size(), 20u) << c.what;
        for (const ScatterInstance& i : placed)
            EXPECT_TRUE(c.holds(i)) << c.what << " at " << i.position.x << ", " << i.position.z;
    }
}

TEST(ScatterLayerTest, MinimumSpacingHoldsBetweenEveryPair) {
    ScatterLayer layer;
    layer.perHectare = 2000;  // far more than fit: spacing decides
    layer.minSpacing = 5;
    const auto placed = PlaceLayer(layer, Hectare(), {}, 2);
    EXPECT_GT(placed.size(), 150u);  // ~400 would tile the hectare at 5 m; throwing fills less
    EXPECT_LT(placed.size(), 2000u);
    // Each pair is visited once. ASSERT_GE leaves the test at the first pair that is too close
    // instead of reporting every one.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            ASSERT_GE(glm::length(placed[i].position - placed[j].position), 5.0f);
}

class ScatterTest : public ::testing::Test {
protected:
    testing_support::TestWorld world_;
};

// The scatter as a scene writes it, over a hilly terrain, with a marker kept clear.
constexpr const char* kScene = R"({"objects": [
  {"name": "Marker", "transform": {"position": [40, 0, 40]}},
  {"name": "Ground", "transform": {"position": [-20, 1, -10]}, "components": [
    {"type": "Terrain", "size": [120, 25, 120], "resolution": 33, "seed": 4, "flatness": 0},
    {"type": "Scatter", "seed": 9, "density": 2,
     "exclusions": [{"object": "Marker", "radius": 12}],
     "layers": [{"prefab": "prefabs/scenery/Fern.json", "perHectare": 40, "sink": 0.1,
                 "slopeRange": [0, 35], "name": "Stone"},
                {"prefab": "prefabs/scenery/GrassTuft.json", "perHectare": 100,
                 "maxDistance": 30, "seed": 1}]}]}]})";

TEST_F(ScatterTest, InstancesStandOnTheTerrainAsChildrenAndAreTheSameEachLoad) {
    ASSERT_TRUE(world_.LoadSceneJson(kScene));
    for (const auto& line : world_.log().Lines())
        EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    GameObject* ground = GameObject::Find("Ground");
    auto* scatter = ground->GetComponent<Scatter>();
    auto* terrain = ground->GetComponent<render::Terrain>();
    ASSERT_GT(scatter->instanceCount(), 50);
    EXPECT_EQ(ground->transform().childCount(), scatter->instanceCount());
    std::vector<Vector3> first;
    for (int i = 0; i < ground->transform().childCount(); ++i) {
        Transform* t = ground->transform().GetChild(i);
        const Vector3 p = t->position();
        first.push_back(p);
        // The clearing follows the marker's world position (40, 40), although the scatter's own
        // object stands at (-20, -10).
        EXPECT_GE(std::hypot(p.x - 40, p.z - 40), 12) << t->gameObject().name();
        // The first layer's instances take its given name, Stone, and the second's take the
        // prefab's file name, so the prefix tells which sink applies.
        const float sink = t->gameObject().name().starts_with("Stone ") ? 0.1f : 0.0f;
        EXPECT_NEAR(p.y, terrain->SampleHeight(p) - sink, 1e-3f) << t->gameObject().name();
        for (const auto* r : t->gameObject().GetComponentsInChildren<render::MeshRenderer>(true))
            EXPECT_TRUE(r->isStatic()) << t->gameObject().name() << " is culled as scenery";
    }
    const size_t gridded = render::StaticRenderers().size();
    ASSERT_GT(gridded, 0u);
    EXPECT_NE(GameObject::Find("Ground/Stone 0"), nullptr);
    EXPECT_NE(GameObject::Find("Ground/GrassTuft 0"), nullptr);

    // Generating again replaces the instances with the same ones.
    scatter->Generate();
    // Lets the replaced children go before they are counted. The assert after it also keeps
    // first[i] in range.
    world_.Step();
    ASSERT_EQ(ground->transform().childCount(), static_cast<int>(first.size()));
    for (int i = 0; i < ground->transform().childCount(); ++i)
        EXPECT_EQ(ground->transform().GetChild(i)->position(), first[i]);
    EXPECT_EQ(render::StaticRenderers().size(), gridded) << "the old instances left the grid";
}

TEST_F(ScatterTest, AMissingPrefabIsNamedAndTheOtherLayersStillGrow) {
    ASSERT_TRUE(world_.LoadSceneJson(R"({"objects": [{"name": "Ground", "components": [
      {"type": "Scatter", "areaMax": [50, 50], "layers": [
        {"prefab": "prefabs/scenery/NoSuchTree.json", "perHectare": 40},
        {"prefab": "prefabs/scenery/Rock.json", "perHectare": 40}]}]}]})"));
    EXPECT_TRUE(world_.log().Contains("Ground: Scatter: no prefab \"prefabs/scenery/NoSuchTree.json\""));
    // 50 by 50 metres is a quarter of a hectare, so 40 per hectare gives 10 rocks; the missing
    // layer adds none.
    EXPECT_EQ(GameObject::Find("Ground")->GetComponent<Scatter>()->instanceCount(), 10);
}

}  // namespace
