/*
 * Times one engine frame under two loads: components that each have an update, and routines that
 * each wait a frame. Each benchmark builds its own engine on a manual clock, fills it with
 * objects, then moves the clock a sixtieth of a second before each tick, so game time advances
 * equally on fast and slow machines.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace {

using namespace engine;

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

class Waiter : public Component {
public:
    long resumes = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};

LONGSHOT_REGISTER_TYPE(Spinner) {
    type.Base<Component>();
}
LONGSHOT_REGISTER_TYPE(Waiter) {
    type.Base<Component>();
}

constexpr int kCount = 10000;

// One frame of 10,000 components that each have an update.
void BM_FrameOf10000Updates(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    for (int i = 0; i < kCount; ++i) GameObject::Create("s")->AddComponent<Spinner>();
    clock.Advance(1.0 / 60);
    // An untimed first frame keeps any one-off work for the new components out of the measurement.
    engine.Tick();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.Tick();
    }
    // Items are component updates, not frames: 100 iterations count as 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameOf10000Updates)->Unit(benchmark::kMicrosecond);

// Resuming 10,000 routines that each wait a frame (the frame around them costs little: the
// waiting components have no update).
void BM_Resume10000Routines(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    for (int i = 0; i < kCount; ++i) {
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        w->StartRoutine(w->Loop());
    }
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.Tick();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
