#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace {

using game::BallisticsUtility;

void BM_GetRetardation(benchmark::State& state) {
    double fps = 500.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BallisticsUtility::GetRetardation(fps, 0.295, BallisticsUtility::DragGModel::G1));
        fps = fps > 3500.0 ? 500.0 : fps + 7.0;
    }
}
BENCHMARK(BM_GetRetardation);

// An engine with the ballistic system, its muzzle at the origin looking along +z.
class Range {
public:
    explicit Range(std::vector<float> zeroDistances) : engine_(clock_) {
        auto* muzzle = engine::GameObject::Create("Muzzle");
        auto* holder = engine::GameObject::Create("Ballistics");
        holder->SetActive(false);
        system = holder->AddComponent<game::SniperAndBallisticsSystem>();
        system->m_environmentProperties = std::make_shared<game::EnvironmentProperties>();
        system->m_zeroDistances = std::move(zeroDistances);
        system->m_fireTransform = &muzzle->transform();
        system->m_tracersEnabled = false;
        holder->SetActive(true);
    }
    game::SniperAndBallisticsSystem* system = nullptr;

private:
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
        state.PauseTiming();
        auto bullet = Rifle();
        state.ResumeTiming();
        range.system->ActivateBullet(bullet);
        benchmark::DoNotOptimize(bullet->m_calculatedTrajectoryInfo.data());
    }
}
BENCHMARK(BM_ActivateBulletFiveZeros)->Unit(benchmark::kMicrosecond);

}  // namespace
