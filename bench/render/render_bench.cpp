// Frames of the showcase scene at 1280x720: with the GL renderer (offscreen by default, or in a
// real window, e.g. `xvfb-run -a env SDL_VIDEODRIVER=x11 render_bench`) and headless with the
// null renderer. The "fps" counter is frames per second of wall time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/window/WindowModule.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"

namespace {

using namespace engine;

// The environment variable wins over the source tree's folder built in at compile time. Each
// benchmark calls this first, so the root is set before a scene loads.
void UseAssets() {
    const char* assets = std::getenv("LONGSHOT_ASSETS");
    Resources::SetRoot(assets ? assets : LONGSHOT_ASSETS_DIR);
    Log::SetEchoToStderr(false);
}

// Call it after the timing loop and while the engine still lives, since the module belongs to the
// engine. The rate counter divides iterations by measured time, and UseRealTime on each benchmark
// makes that wall time: 600 frames in 3 s give 200.
void Report(benchmark::State& state, const render::RenderModule& module) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = module.stats().triangles;
    state.counters["drawCalls"] = module.stats().drawCalls;
}

// The benchmark library may call this several times while it settles on an iteration count, so
// window, engine and scene are built anew on each call, outside the timed loop.
void BM_ShowcaseFrameGL(benchmark::State& state) {
    UseAssets();
    // SDL reads this variable when its video starts, so it must be set before the window opens. A
    // driver or display given by the caller is left in force.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = platform::Window::Open({.width = 1280, .height = 720, .vsync = false});
    if (!window || !platform::WindowModule::InstallRenderer(*window)) {
        state.SkipWithError("no GL window");
        return;
    }
    Application::SetTargetFrameRate(-1);
    SteadyClock clock;
    {
        // The inner block ends the engine before the clock it was given. The renderer is installed
        // first because the window is moved into its module below and must not be used here
        // afterwards.
        Engine engine(clock);
        auto& module = engine.AddModule<render::RenderModule>();
        engine.AddModule<platform::WindowModule>(std::move(window));
        if (!engine.LoadSceneNow("Showcase")) {
            state.SkipWithError("no showcase scene");
            return;
        }
        // Ten untimed frames keep first-use work out of the measurement.
        for (int i = 0; i < 10; ++i) engine.Tick();
        for (auto _ : state) {
            engine.Tick();
            glFinish();  // count the drawing, not just its submission
        }
        Report(state, module);
    }
}
BENCHMARK(BM_ShowcaseFrameGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_ShowcaseFrameHeadless(benchmark::State& state) {
    UseAssets();
    // Put in place before the render module is added, so no GL window or context is needed. With
    // no window to supply a size, the screen size is set by hand.
    render::SetDevice(render::CreateCountingDevice());
    Screen::SetSize(1280, 720);
    SteadyClock clock;
    Engine engine(clock);
    auto& module = engine.AddModule<render::RenderModule>();
    if (!engine.LoadSceneNow("Showcase")) {
        state.SkipWithError("no showcase scene");
        return;
    }
    for (int i = 0; i < 10; ++i) engine.Tick();
    for (auto _ : state) engine.Tick();
    Report(state, module);
}
BENCHMARK(BM_ShowcaseFrameHeadless)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The scene walk alone: culling and batching of many object renderers, as a forest would have.
void BM_ManyRenderersHeadless(benchmark::State& state) {
    UseAssets();
    render::SetDevice(render::CreateCountingDevice());
    Screen::SetSize(1280, 720);
    SteadyClock clock;
    Engine engine(clock);
    auto& module = engine.AddModule<render::RenderModule>();
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<render::Camera>();
    // One mesh and one material are shared by every tree, which leaves the renderers open to
    // batching.
    const auto mesh = render::MeshFromDefinition({.type = "Cone", .segments = 10});
    const auto material = std::make_shared<render::Material>();
    const int side = static_cast<int>(state.range(0));
    for (int i = 0; i < side * side; ++i) {
        GameObject* tree = GameObject::Create("Tree");
        // Lays the trees 4 units apart, centred on x and running forward from z = 0. With side 32,
        // i = 33 is column 1, row 1: x = (1 - 16) * 4 = -60, z = 4.
        tree->transform().SetPosition({(i % side - side / 2) * 4.0f, 0, (i / side) * 4.0f});
        tree->AddComponent<render::MeshFilter>()->mesh = mesh;
        tree->AddComponent<render::MeshRenderer>()->sharedMaterial = material;
    }
    engine.Tick();
    for (auto _ : state) engine.Tick();
    Report(state, module);
    state.counters["renderers"] = side * side;
}
// The argument is the side of the grid, so 32 gives 1,024 renderers and 64 gives 4,096.
BENCHMARK(BM_ManyRenderersHeadless)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
