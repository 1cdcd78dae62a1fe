#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace {

using namespace engine;

constexpr int kSamples = 501;
constexpr float kCell = 2;  // 1 km square
constexpr float kSize = (kSamples - 1) * kCell;
constexpr int kProps = 2000;
constexpr int kFlightSteps = 300;
constexpr float kStep = 0.01f;  // seconds of flight per ray

float Height(float x, float z) {
    return 8 + 6 * std::sin(x * 0.013f) * std::cos(z * 0.009f) + 2 * std::sin(x * 0.05f);
}

struct Ray {
    Vector3 origin;
    Vector3 direction;
    float length;
};

// A 1 km heightfield with 2,000 trees, rocks and crates on it, and bullet flights across it:
// each flight is 300 steps of 0.01 s at a falling 850 m/s, one ray per step.
class HuntingGround {
public:
    HuntingGround() : engine_(clock_) {
        engine_.AddModule<PhysicsWorld>();
        std::vector<float> heights;
        heights.reserve(kSamples * kSamples);
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x) heights.push_back(Height(x * kCell, z * kCell));
        GameObject::Create("Terrain")->AddComponent<TerrainCollider>()->SetHeights(
            kSamples, kSamples, kCell, std::move(heights));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0, kSize);
        for (int i = 0; i < kProps; ++i) {
            const float x = across(random), z = across(random);
            GameObject* prop = GameObject::Create("Prop");
            prop->transform().SetPosition({x, Height(x, z), z});
            props_.push_back(prop);
            if (i % 3 == 0) {
                auto* trunk = prop->AddComponent<CapsuleCollider>();
                trunk->SetRadius(0.4f);
                trunk->SetHeight(12);
                trunk->SetCenter({0, 6, 0});
            } else if (i % 3 == 1) {
                prop->AddComponent<SphereCollider>()->SetRadius(1.5f);
            } else {
                prop->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
            }
        }
        for (int f = 0; f < 64; ++f) flights_.push_back(Flight(random));
        Physics::SyncTransforms();
    }

    const std::vector<Ray>& flight(size_t i) const { return flights_[i % flights_.size()]; }
    GameObject& prop(size_t i) const { return *props_[i % props_.size()]; }

private:
    // From 1.7 m above the ground near one edge, across the field over the hills and props.
    static std::vector<Ray> Flight(std::mt19937& random) {
        std::uniform_real_distribution<float> unit(0, 1);
        Vector3 p(unit(random) * kSize, 0, unit(random) * 100);
        p.y = Height(p.x, p.z) + 1.7f;
        const float yaw = (unit(random) - 0.5f) * 1.2f;
        Vector3 v = Vector3(std::sin(yaw), 0.012f, std::cos(yaw)) * 850.0f;
        std::vector<Ray> rays;
        for (int i = 0; i < kFlightSteps; ++i) {
            v *= 0.9985f;  // drag
            v.y -= 9.81f * kStep;
            const Vector3 step = v * kStep;
            rays.push_back({p, glm::normalize(step), glm::length(step)});
            p += step;
        }
        return rays;
    }

    ManualClock clock_;
    Engine engine_;
    std::vector<GameObject*> props_;
    std::vector<std::vector<Ray>> flights_;
};

HuntingGround& Ground() {
    static HuntingGround ground;
    return ground;
}

// One step's ray of a flight, the ballistics' own query.
void BM_RaycastOneFlightStep(benchmark::State& state) {
    const HuntingGround& ground = Ground();
    size_t flight = 0, step = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Ray& r = ground.flight(flight)[step];
        RaycastHit hit;
        hits += Physics::Raycast(r.origin, r.direction, hit, r.length);
        if (++step == kFlightSteps) step = 0, ++flight;
    }
    state.counters["hit rate"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastOneFlightStep);

// The 300 rays of one look-ahead flight, cast back to back within a frame.
void BM_RaycastFlightOf300Steps(benchmark::State& state) {
    const HuntingGround& ground = Ground();
    size_t flight = 0;
    for (auto _ : state) {
        int hits = 0;
        for (const Ray& r : ground.flight(flight++)) {
            RaycastHit hit;
            hits += Physics::Raycast(r.origin, r.direction, hit, r.length);
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_RaycastFlightOf300Steps)->Unit(benchmark::kMicrosecond);

// The same step rays, every hit on the way reported.
void BM_RaycastAllOneFlightStep(benchmark::State& state) {
    const HuntingGround& ground = Ground();
    size_t flight = 0, step = 0;
    for (auto _ : state) {
        const Ray& r = ground.flight(flight)[step];
        benchmark::DoNotOptimize(Physics::RaycastAll(r.origin, r.direction, r.length));
        if (++step == kFlightSteps) step = 0, ++flight;
    }
}
BENCHMARK(BM_RaycastAllOneFlightStep);

// A sight line across the whole field, unbounded.
void BM_RaycastAcrossTheField(benchmark::State& state) {
    Ground();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Ray> rays;
    for (int i = 0; i < 256; ++i) {
        const Vector3 from(unit(random) * kSize, 30, 0), to(unit(random) * kSize, 0, kSize);
        rays.push_back({from, glm::normalize(to - from), INFINITY});
    }
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, r.length));
    }
}
BENCHMARK(BM_RaycastAcrossTheField);

// A prop moved before each ray: the sync visits the 2,000 colliders once.
void BM_RaycastAfterAPropMoved(benchmark::State& state) {
    const HuntingGround& ground = Ground();
    size_t i = 0;
    for (auto _ : state) {
        Transform& t = ground.prop(i).transform();
        t.SetPosition(t.position() + Vector3(0, (i & 1) ? 0.01f : -0.01f, 0));
        const Ray& r = ground.flight(i)[i % kFlightSteps];
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, r.length));
        ++i;
    }
}
BENCHMARK(BM_RaycastAfterAPropMoved);

// One fixed step of the field with nothing in motion: the cost the scenery adds to every step.
void BM_FixedStepOfTheStillField(benchmark::State& state) {
    Ground();
    PhysicsWorld& world = *PhysicsWorld::Current();
    for (auto _ : state) world.FixedStep(0.02f);
}
BENCHMARK(BM_FixedStepOfTheStillField);

}  // namespace
