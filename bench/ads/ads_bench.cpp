#include <benchmark/benchmark.h>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/input/InputCapture.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIModule.h"
#include "game/ads/MobAdsNetwork.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/TestCreatives.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The ad manager with every format loaded and the banner up, on a 1280x720 screen with the UI
// module laying out and routing (but not drawing) the ad canvases.
class ReadyAds {
public:
    ReadyAds() : engine_(clock_) {
        engine::Log::SetEchoToStderr(false);
        engine::StaticReset::ResetAll();
        engine::Screen::SetSize(1280, 720);
        engine::Config::Set({{"packageName", "com.longshot.bench"}, {"ads", {{"latency", 0.1}}}});
        engine_.AddModule<engine::ui::UIModule>();
        manager_ = engine::GameObject::Create("MobAdsNetwork")->AddComponent<game::MobAdsNetwork>();
        Frames(30);
    }
    void Frame() {
        clock_.Advance(kFrame);
        engine_.Tick();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    game::MobAdsNetwork& manager() { return *manager_; }

private:
    engine::ManualClock clock_;
    engine::Engine engine_;
    game::MobAdsNetwork* manager_ = nullptr;
};

// What the ad services add to a frame of play: the network's pump and the manager's step,
// with the banner on screen and nothing due.
void BM_AdServicesIdleFrame(benchmark::State& state) {
    ReadyAds ads;
    for (auto _ : state) {
        sdk::ads::AdNetwork::Pump();
        ads.manager().Update();
    }
}
BENCHMARK(BM_AdServicesIdleFrame)->Unit(benchmark::kMicrosecond);

// The same while a rewarded ad counts down on screen: its text and bar change every frame.
void BM_AdServicesRewardedFrame(benchmark::State& state) {
    ReadyAds ads;
    ads.manager().ShowRewardedAd([] {}, [] {});
    ads.Frame();
    for (auto _ : state) {
        sdk::ads::AdNetwork::Pump();
        ads.manager().Update();
    }
}
BENCHMARK(BM_AdServicesRewardedFrame)->Unit(benchmark::kMicrosecond);

// The frame a full-screen ad opens in: its creative is built on the canvas above the game.
void BM_FullScreenCreativeOpens(benchmark::State& state) {
    ReadyAds ads;
    const auto format = static_cast<sdk::ads::AdFormat>(state.range(0));
    for (auto _ : state) {
        const sdk::ads::FullScreenView view =
            sdk::ads::BuildFullScreen(format, "longshot-test/x", {});
        engine::DestroyImmediate(view.root.get());
    }
}
BENCHMARK(BM_FullScreenCreativeOpens)
    ->Arg(static_cast<int>(sdk::ads::AdFormat::Interstitial))
    ->Arg(static_cast<int>(sdk::ads::AdFormat::Rewarded))
    ->Unit(benchmark::kMicrosecond);

// The input step while an ad holds the input: the game's view of keys, axes and two fingers.
void BM_InputStepWhileAnAdHoldsIt(benchmark::State& state) {
    ReadyAds ads;
    engine::InputModule input;
    const engine::InputCapture capture = engine::InputCapture::Take();
    input.InjectKey(engine::KeyCode::W, true);
    input.InjectTouch(0, engine::TouchPhase::Began, {100, 100});
    input.InjectTouch(1, engine::TouchPhase::Began, {900, 300});
    float x = 100;
    for (auto _ : state) {
        x = x > 600 ? 100 : x + 1;
        input.InjectTouch(0, engine::TouchPhase::Moved, {x, 100});
        input.PollEvents();
        benchmark::DoNotOptimize(input.Axis("Horizontal", false));
    }
}
BENCHMARK(BM_InputStepWhileAnAdHoldsIt)->Unit(benchmark::kMicrosecond);

// A whole frame of a scene holding only the ad manager, its banner and a rewarded ad: the
// engine's frame with the ad canvases laid out, the network's object pumping.
void BM_FrameWithAdsOnScreen(benchmark::State& state) {
    ReadyAds ads;
    ads.manager().ShowRewardedAd([] {}, [] {});
    for (auto _ : state) ads.Frame();
}
BENCHMARK(BM_FrameWithAdsOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
