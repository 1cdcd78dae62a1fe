/*
 * Times the ballistic code at four scales: one drag lookup, the activation of a bullet with five
 * zero distances, a look-ahead flight within one call, and a shot flown frame by frame through the
 * whole engine. Range supplies the engine, physics world and ballistic system, and its manual
 * clock makes each tick advance 1/60 s whatever the real time. HuntingRange adds terrain and
 * props, and both flight benchmarks use it with the same muzzle and bullet set-up, so their times
 * can be set side by side.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/BulletFlight.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace {

using game::BallisticsUtility;

// The speed climbs by 7 from 500 to 3503 and then starts over, so the time averages up to 430
// different inputs instead of repeating one.
void BM_GetRetardation(benchmark::State& state) {
    double fps = 500.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BallisticsUtility::GetRetardation(fps, 0.295, BallisticsUtility::DragGModel::G1));
        fps = fps > 3500.0 ? 500.0 : fps + 7.0;
    }
}
BENCHMARK(BM_GetRetardation);

// An engine with a physics world and the ballistic system, its muzzle at the origin looking
// along +z.
class Range {
public:
    explicit Range(std::vector<float> zeroDistances) : engine_(clock_) {
        engine_.AddModule<engine::PhysicsWorld>();
        auto* muzzle = engine::GameObject::Create("Muzzle");
        auto* holder = engine::GameObject::Create("Ballistics");
        // Kept inactive while the fields are filled in, so the component first becomes active with
        // its environment, zero distances and fire transform in place.
        holder->SetActive(false);
        system = holder->AddComponent<game::SniperAndBallisticsSystem>();
        system->m_environmentProperties = std::make_shared<game::EnvironmentProperties>();
        system->m_zeroDistances = std::move(zeroDistances);
        system->m_fireTransform = &muzzle->transform();
        system->m_tracersEnabled = false;
        holder->SetActive(true);
    }
    engine::Transform& muzzle() const { return *system->FireTransform(); }
    void Tick() {
        clock_.Advance(1.0 / 60.0);
        engine_.Tick();
    }
    engine::Engine& engine() { return engine_; }
    game::SniperAndBallisticsSystem* system = nullptr;

private:
    // Must stay declared before engine_, which is constructed from it: members are built in this
    // order and destroyed in reverse, so the clock outlives the engine.
    engine::ManualClock clock_;
    engine::Engine engine_;
};

std::shared_ptr<game::BulletProperties> Rifle() {
    auto bullet = std::make_shared<game::BulletProperties>();
    bullet->m_dragModel = BallisticsUtility::DragGModel::G7;
    bullet->m_ballisticCoef = 0.243f;
    bullet->m_muzzleVelocityInMetric = 850.0f;
    return bullet;
}

void BM_ActivateBulletFiveZeros(benchmark::State& state) {
    Range range({100, 200, 300, 400, 500});
    for (auto _ : state) {
        // Each round gets a fresh bullet, so activation does not meet results left by the round
        // before, and creating it is not timed.
        state.PauseTiming();
        auto bullet = Rifle();
        state.ResumeTiming();
        range.system->ActivateBullet(bullet);
        benchmark::DoNotOptimize(bullet->m_calculatedTrajectoryInfo.data());
    }
}
BENCHMARK(BM_ActivateBulletFiveZeros)->Unit(benchmark::kMicrosecond);

// 251 samples a side enclose 250 cells, and 250 times 4 gives the 1000 m edge.
constexpr int kTerrainSamples = 251;
constexpr float kCellSize = 4.0f;  // 1 km square

// Stays between 0 and 16, since the waves add or take at most 6 and 2 around 8. Props take their
// height from it too, which stands them on the terrain.
float HillHeight(float x, float z) {
    return 8.0f + 6.0f * std::sin(x * 0.013f) * std::cos(z * 0.009f) + 2.0f * std::sin(x * 0.05f);
}

// A 1 km heightfield with 2,000 trees, rocks and crates standing on it.
void BuildHuntingGround() {
    std::vector<float> heights;
    // Rows follow z and x runs fastest, so the sample at (x, z) lies at index z * 251 + x.
    for (int z = 0; z < kTerrainSamples; ++z)
        for (int x = 0; x < kTerrainSamples; ++x)
            heights.push_back(HillHeight(x * kCellSize, z * kCellSize));
    engine::GameObject::Create("Terrain")->AddComponent<engine::TerrainCollider>()->SetHeights(
        kTerrainSamples, kTerrainSamples, kCellSize, std::move(heights));
    // The fixed seed repeats the same sequence, so separate runs of a build meet the same props.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0.0f, (kTerrainSamples - 1) * kCellSize);
    for (int i = 0; i < 2000; ++i) {
        const float x = across(random), z = across(random);
        auto* object = engine::GameObject::Create("Prop");
        object->transform().SetPosition({x, HillHeight(x, z), z});
        // Cycling by index gives 667 capsules, 667 spheres and 666 boxes.
        switch (i % 3) {
            case 0: {
                auto* trunk = object->AddComponent<engine::CapsuleCollider>();
                trunk->SetRadius(0.4f);
                trunk->SetHeight(12.0f);
                // Half the height of 12, so the trunk's foot rather than its middle sits at the
                // object's position.
                trunk->SetCenter({0, 6, 0});
                break;
            }
            case 1:
                object->AddComponent<engine::SphereCollider>()->SetRadius(1.5f);
                break;
            default:
                object->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
                break;
        }
    }
}

// The hunting ground with the muzzle in one corner, aimed diagonally across it so that a 3 s
// shot arcs low over the tree tops without touching them.
struct HuntingRange {
    HuntingRange() {
        // The members are already built here, so the engine and physics world exist before any
        // terrain or prop is created.
        BuildHuntingGround();
        // The ground reaches 16 at most and a trunk adds 12, so a muzzle at 30 starts above the
        // highest possible tree top of 28.
        range.muzzle().SetPosition({5, 30, 5});
        range.muzzle().SetEulerAngles({-2.5f, 45, 0});
        range.system->ActivateBullet(bullet);
    }
    Range range{{100}};
    std::shared_ptr<game::BulletProperties> bullet = std::make_shared<game::BulletProperties>();
};

// A look-ahead: 300 steps with one ray each, all within one call, as in the frame of a shot.
void BM_LookAheadFlight300Steps(benchmark::State& state) {
    HuntingRange ground;
    int steps = 0;
    for (auto _ : state) {
        game::BulletFlight flight(*ground.range.system, ground.bullet, nullptr, nullptr, true);
        steps = 0;
        while (flight.BeginStep()) {
            flight.Advance();
            // Counted before FinishStep can end the loop, so the last step is included. The count
            // restarts each round, and the counter reports the final one.
            ++steps;
            if (!flight.FinishStep()) break;
        }
        benchmark::DoNotOptimize(flight.bulletPoints.data());
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_LookAheadFlight300Steps)->Unit(benchmark::kMicrosecond);

// The same shot as a normal flight: one step per 60 Hz frame of the whole engine to its end.
void BM_NormalFlightToItsEnd(benchmark::State& state) {
    HuntingRange ground;
    Range& range = ground.range;
    // One frame ahead of the loop keeps the engine's first-frame work out of the timing.
    range.Tick();
    int frames = 0;
    for (auto _ : state) {
        range.system->FireBallisticsBullet(ground.bullet, nullptr, nullptr);
        frames = 0;
        // An empty routine list is the sign that the shot is over. Anything else in this scene
        // that kept a routine running would stop the loop from ending.
        while (range.engine().routines().Count() > 0) {
            range.Tick();
            ++frames;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_NormalFlightToItsEnd)->Unit(benchmark::kMillisecond);

}  // namespace
