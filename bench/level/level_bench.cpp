// The gameplay scene headless, with the modules the game runs (dummy sound, physics, null
// renderer, UI): loading it with a level (its navmesh from the disk cache after the first run),
// and one frame of a level with its countdown running and its animals wandering, as the null
// renderer runs it and as a drawing backend would be handed it (the scene walk, culling and
// batching included; the draws only counted). Arguments are level numbers.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/UIModule.h"
#include "game/level/GamePlayScript.h"
#include "game/state/_SavedPrefs.h"

namespace {

using namespace engine;

// A headless engine on a clock stepped at 60 frames a second, with its own saved keys.
class Headless {
public:
    Headless() {
        Resources::SetRoot(LONGSHOT_ASSETS_DIR);
        Resources::AddRoot(LONGSHOT_GENERATED_ASSETS_DIR);
        Log::SetEchoToStderr(false);
        dir_ = std::filesystem::temp_directory_path() / "longshot_level_bench";
        PlayerPrefs::Open(dir_);
        // Baked navmeshes outlive the run, as they do between a player's starts.
        NavMeshCache::SetFolder(std::filesystem::temp_directory_path() /
                                "longshot_level_bench_cache");
        engine_ = std::make_unique<Engine>(clock_);
        // Headless, the game opens the dummy sound driver first: a scene's clips must not try
        // for a real device in the middle of the load.
        engine_->AddModule<AudioModule>(true);
        engine_->AddModule<PhysicsWorld>();
        engine_->AddModule<render::RenderModule>();
        engine_->AddModule<ui::UIModule>();
    }
    ~Headless() {
        engine_.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }
    bool Load(int level) {
        game::_SavedPrefs::SetCurrentLevelNumber(level);
        return engine_->LoadSceneNow("2_Gameplay");
    }
    void Tick() {
        clock_.Advance(1.0 / 60.0);
        engine_->Tick();
    }

private:
    ManualClock clock_;
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

void BM_LoadGameplayLevel(benchmark::State& state) {
    Headless world;
    for (auto _ : state) {
        if (!world.Load(static_cast<int>(state.range(0)))) {
            state.SkipWithError("2_Gameplay cannot be loaded");
            return;
        }
        world.Tick();  // creation and start steps
    }
}
BENCHMARK(BM_LoadGameplayLevel)->Arg(1)->Arg(8)->Arg(14)->Arg(15)->Unit(benchmark::kMillisecond);

void MeasureGameplayFrames(benchmark::State& state, Headless& world) {
    if (!world.Load(static_cast<int>(state.range(0)))) {
        state.SkipWithError("2_Gameplay cannot be loaded");
        return;
    }
    world.Tick();
    game::GamePlayScript::Static->BtnOk();
    for (int i = 0; i < 60; ++i) world.Tick();
    for (auto _ : state) world.Tick();
    state.counters["animals"] =
        static_cast<double>(GameObject::FindGameObjectsWithTag("Animal").size());
}

void BM_GameplayFrameHeadless(benchmark::State& state) {
    Headless world;
    MeasureGameplayFrames(state, world);
}
BENCHMARK(BM_GameplayFrameHeadless)
    ->Arg(1)
    ->Arg(8)
    ->Arg(14)
    ->Arg(15)
    ->Unit(benchmark::kMicrosecond);

void BM_GameplayFrameCounted(benchmark::State& state) {
    render::SetDevice(render::CreateCountingDevice());
    {
        Headless world;
        MeasureGameplayFrames(state, world);
    }
    render::SetDevice(nullptr);
}
BENCHMARK(BM_GameplayFrameCounted)->Arg(1)->Arg(2)->Arg(3)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace
