#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/promo/ServerIconAD.h"
#include "game/promo/TSIconAds.h"

namespace {

std::string Record(int id) {
    return R"({"id": )" + std::to_string(id) +
           R"(, "bundle_id": "com.longshot.game", "image_url": "", "active": true,
              "image_link": "http://127.0.0.1:18650/icons/a.png",
              "hit_link": "http://127.0.0.1:18650/hit/a"})";
}

// A frame of the menu's icon services: the fetcher and three views polling for their icons,
// which never come (no list address, so nothing is fetched).
void BM_IconViewsFrame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::ManualClock clock;
    engine::Engine engine(clock);
    engine::GameObject::Create("ServerIconAD")->AddComponent<game::ServerIconAD>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* view = engine::GameObject::Create("IconView", nullptr, true);
        view->AddComponent<engine::ui::Image>();
        view->AddComponent<engine::ui::Button>();
        view->AddComponent<game::TSIconAds>()->indexOfAd = i + 1;
    }
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        engine.Tick();
    }
}
BENCHMARK(BM_IconViewsFrame)->Unit(benchmark::kMicrosecond);

// A full list of 64 records parsed and checked (on a thread of its own in the game).
void BM_ParseIconList(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    std::string body = "[";
    for (int id = 1; id <= 64; ++id) body += (id > 1 ? "," : "") + Record(id);
    body += "]";
    std::string problem;
    for (auto _ : state) benchmark::DoNotOptimize(game::ServerIconAD::ParseIconList(body, problem));
}
BENCHMARK(BM_ParseIconList)->Unit(benchmark::kMicrosecond);

// The frame an icon arrives in, on the main thread: the pixels decoded on the worker become a
// texture and a sprite is made.
void BM_IconImageArrives(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    engine::ManualClock clock;
    engine::Engine engine(clock);
    auto* fetcher = engine::GameObject::Create("ServerIconAD")->AddComponent<game::ServerIconAD>();
    fetcher->fetchedAds.resize(1);
    for (auto _ : state) {
        state.PauseTiming();
        engine::net::ImageResponse r;
        r.status = 200;
        r.image = {side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 128)};
        state.ResumeTiming();
        fetcher->TakeImage(0, r);
    }
}
BENCHMARK(BM_IconImageArrives)->Arg(192)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
