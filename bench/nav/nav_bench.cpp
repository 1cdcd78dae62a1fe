/*
 * Measures baking a navigation mesh over a large synthetic level and querying paths across it.
 * Both benchmarks build the same ground and obstacles from one height formula and fixed random
 * seeds, so runs of one build can be compared. The bake benchmark repeats the bake at a chosen
 * cell size, while the path benchmark bakes once, untimed, and then cycles through prepared start
 * and end points.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace {

using namespace engine;

constexpr int kSamples = 501;  // 500 m square, a sample a metre
// 501 samples a metre apart enclose 500 intervals, so valid coordinates run from 0 to 500.
constexpr float kSize = kSamples - 1;
constexpr int kObstacles = 300;

// Terrain samples, obstacles and trip ends all take their height from this formula, so points land
// on the ground without a query. Results stay between -0.5 and 12.5.
float Height(float x, float z) {
    return 6 + 5 * std::sin(x * 0.013f) * std::cos(z * 0.009f) + 1.5f * std::sin(x * 0.05f);
}

// Rolling 500 m ground with 300 rocks, trees and crates, and a surface with default settings.
class Level {
public:
    Level() : engine_(clock_) {
        std::vector<float> heights;
        heights.reserve(kSamples * kSamples);
        // Row by row with x running fastest: the sample at (x, z) has index z * 501 + x.
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x)
                heights.push_back(Height(static_cast<float>(x), static_cast<float>(z)));
        GameObject::Create("Ground")->AddComponent<TerrainCollider>()->SetHeights(
            kSamples, kSamples, 1.0f, std::move(heights));
        std::mt19937 random(11);
        std::uniform_real_distribution<float> across(10, kSize - 10);
        for (int i = 0; i < kObstacles; ++i) {
            const float x = across(random), z = across(random);
            GameObject* go = GameObject::Create("Obstacle");
            // Centres sit one metre above the ground, so a rock of radius 1.5 is sunk half a metre
            // into it and leaves no gap underneath.
            go->transform().SetPosition({x, Height(x, z) + 1, z});
            if (i % 3 == 0) {
                auto* trunk = go->AddComponent<CapsuleCollider>();
                trunk->SetRadius(0.5f);
                trunk->SetHeight(10);
            } else if (i % 3 == 1) {
                go->AddComponent<SphereCollider>()->SetRadius(1.5f);
            } else {
                go->AddComponent<BoxCollider>()->SetSize({3, 2.5f, 2});
            }
        }
        surface_ = GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>();
    }
    NavMeshSurface& surface() { return *surface_; }

private:
    // Declared before the engine, which is constructed with it; members are destroyed in reverse,
    // so the clock also outlives the engine.
    ManualClock clock_;
    Engine engine_;
    NavMeshSurface* surface_;
};

// Cell size in centimetres as the argument: the default 30, and 50 for a level this large.
void BM_BakeHeightfieldWithObstacles(benchmark::State& state) {
    Level level;
    // The cast comes before the division: 30 gives 0.3 m, where integer division would give 0.
    level.surface().cellSize = static_cast<float>(state.range(0)) / 100;
    for (auto _ : state) benchmark::DoNotOptimize(level.surface().Bake());
    state.counters["polygons"] = level.surface().navMesh()->polygonCount();
}
// Tiles are baked on several threads: wall time is what a level load waits.
BENCHMARK(BM_BakeHeightfieldWithObstacles)
    ->Arg(30)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// Straight-line 200 m apart, in random places and directions across the ground.
std::vector<std::pair<Vector3, Vector3>> Trips() {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(5, kSize - 5);
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    std::vector<std::pair<Vector3, Vector3>> trips;
    while (trips.size() < 256) {
        const float x = across(random), z = across(random), a = angle(random);
        const float tx = x + 200 * std::cos(a), tz = z + 200 * std::sin(a);
        // Trips that leave the ground or its 5 m margin are drawn again. From x = 400 with angle 0
        // the end would be x = 600, past the limit of 495.
        if (tx < 5 || tx > kSize - 5 || tz < 5 || tz > kSize - 5) continue;
        trips.push_back({{x, Height(x, z), z}, {tx, Height(tx, tz), tz}});
    }
    return trips;
}

void BM_PathQuery200m(benchmark::State& state) {
    Level level;
    // The mesh reference below is taken from this bake, so the bake has to come first.
    level.surface().Bake();
    const NavMesh& mesh = *level.surface().navMesh();
    const auto trips = Trips();
    size_t next = 0;
    double corners = 0;
    double complete = 0;
    for (auto _ : state) {
        const auto& [from, to] = trips[next++ % trips.size()];
        const NavMeshPath path = mesh.CalculatePath(from, to);
        benchmark::DoNotOptimize(path.corners.data());
        corners += static_cast<double>(path.corners.size());
        complete += path.status == NavMeshPathStatus::PathComplete;
    }
    // Totals become averages per query; "complete" is then the share of paths that reach their
    // goal, from 0 to 1.
    const auto n = static_cast<double>(state.iterations());
    state.counters["corners"] = corners / n;
    state.counters["complete"] = complete / n;
}
BENCHMARK(BM_PathQuery200m)->Unit(benchmark::kMicrosecond);

}  // namespace
