// What a player waits for, in the Release game in a 1280x720 window (run it under Xvfb, where
// Mesa draws with llvmpipe): frame times of each environment's level with the scope closed and
// open, of a bullet-time replay and of each menu screen (median and 99th percentile counters);
// the cold start to the main menu's first frame; the gameplay scene load; the peak memory of a
// whole session under the monkey.
//   xvfb-run -a -s "-screen 0 1280x720x24" build-rel/bench/frame/frame_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/longshot/GameHost.h"
#include "apps/longshot/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/store/PlayerPrefs.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path FreshDataFolder() {
    std::string dir = (fs::temp_directory_path() / "longshot-frame-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return {};
    return dir;
}

// The game in its window, booted into one scene with the given saved keys and led to the
// moment to measure by a script.
class Game {
public:
    Game(const std::string& scene, const std::vector<std::pair<std::string, int>>& keys,
         const std::string& script)
        : data_(FreshDataFolder()) {
        engine::Log::SetEchoToStderr(false);
        engine::PlayerPrefs::Open(data_);
        for (const auto& [key, value] : keys) engine::PlayerPrefs::SetInt(key, value);
        engine::PlayerPrefs::Close();
        longshot::Options options;
        options.dataDir = data_;
        // Baked navmeshes outlive the run, as they do between a player's starts.
        options.cacheDir = fs::temp_directory_path() / "longshot-frame-bench-cache";
        options.scene = scene;
        options.windowWidth = 1280;
        options.windowHeight = 720;
        options.seed = 1;
        host_ = std::make_unique<longshot::GameHost>(options);
        if (!host_->Boot()) {
            problem_ = "the game did not start (is there a display?)";
            return;
        }
        if (!Play(script)) problem_ = "the setup script failed";
        engine::Application::SetTargetFrameRate(-1);  // measure the work, not the pacing
    }
    ~Game() {
        host_.reset();
        fs::remove_all(data_);
    }
    const std::string& problem() const { return problem_; }
    longshot::GameHost& host() { return *host_; }

    // Runs a script on the game as it is; false when a step fails (said on stderr).
    bool Play(const std::string& script) {
        longshot::ScriptRunner runner(*host_, log_);
        std::string problem;
        if (!runner.Parse(script, problem)) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return false;
        }
        return runner.Run() == 0;
    }

    // Loads the scene again, as the pause popup's replay does, up to its first frame.
    void Reload(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        const engine::Scene* before = &engine::SceneManager::GetActiveScene();
        while (&engine::SceneManager::GetActiveScene() == before) host_->Frame();
        host_->Frame();
    }

private:
    fs::path data_;
    engine::LogCapture log_;
    std::unique_ptr<longshot::GameHost> host_;
    std::string problem_;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void ReportFrames(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["p99_fps"] = 1000.0 / std::max(Percentile(ms, 0.99), 1e-6);
}

// The wall time of one frame, in milliseconds.
double TimedFrame(Game& game) {
    const auto start = Clock::now();
    game.host().Frame();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void MeasureFrames(benchmark::State& state, Game& game) {
    std::vector<double> ms;
    for (auto _ : state) ms.push_back(TimedFrame(game));
    ReportFrames(state, ms);
}

constexpr const char* kStartLevel =
    "{\"wait\": 0.5}\n"
    "{\"tap\": \"BtnOk\", \"optional\": true}\n"
    "{\"wait\": 1.5}\n";
constexpr const char* kOpenScope = "{\"tap\": \"AimButton\"}\n{\"wait\": 1}\n";

// Levels 1, 2 and 3 are the forest, the savanna and the highlands; the second argument opens
// the scope.
void BM_LevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string script = kStartLevel;
    if (state.range(1)) script += kOpenScope;
    Game game("2_Gameplay", {{"Level", level}, {"levelConditions", level}}, script);
    if (!game.problem().empty()) return state.SkipWithError(game.problem().c_str());
    MeasureFrames(state, game);
}
BENCHMARK(BM_LevelFrame)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"level", "scope"})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The world crawls at the replay's time scale: the bullet model flies, or the replay holds the
// slowed world for a moment after its path.
bool InSlowMotion() {
    const auto* system = game::SniperAndBallisticsSystem::instance();
    return system && system->BulletTimeRunning() &&
           engine::Time::timeScale() == game::SniperAndBallisticsSystem::BT_GENERALTIMESCALE;
}

// Plays frames until the running replay has ended and new shots are taken again.
void FinishReplay(Game& game) {
    const auto* system = game::SniperAndBallisticsSystem::instance();
    for (int frame = 0; frame < 3000 && system && system->BulletTimeRunning(); ++frame)
        game.host().Frame();
}

// Frames of the slow-motion replay of the first shot of level 1 at its boar, about 40 m off.
// The boar charges after that hit and a second one wins the level, so every replay is the first
// shot of a level started again.
void BM_BulletTimeReplayFrame(benchmark::State& state) {
    const std::string shot = std::string(kStartLevel) + kOpenScope +
                             "{\"look_at\": {\"nearest\": \"Animal\"}}\n"
                             "{\"tap\": \"FireButton\"}\n{\"frames\": 5}\n";
    Game game("2_Gameplay", {{"Level", 1}, {"levelConditions", 1}}, shot);
    if (!game.problem().empty()) return state.SkipWithError(game.problem().c_str());
    if (!InSlowMotion()) return state.SkipWithError("the shot played no replay");
    long replays = 0;
    bool unmeasured = true;  // no frame of the replay under way has been timed yet
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(TimedFrame(game));
        state.PauseTiming();
        if (unmeasured) ++replays;
        unmeasured = false;
        if (!InSlowMotion()) {
            FinishReplay(game);
            game.Reload("2_Gameplay");
            if (!game.Play(shot) || !InSlowMotion()) {
                state.SkipWithError("a shot after a restart played no replay");
                state.ResumeTiming();
                break;
            }
            unmeasured = true;
        }
        state.ResumeTiming();
    }
    ReportFrames(state, ms);
    state.counters["replays"] = static_cast<double>(replays);
    state.counters["frames_per_replay"] =
        replays ? static_cast<double>(ms.size()) / static_cast<double>(replays) : 0.0;
}
BENCHMARK(BM_BulletTimeReplayFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state) {
    const char* scene = state.range(0) == 0 ? "0_MainMenu" : "1_LevelSelection";
    state.SetLabel(scene);
    Game game(scene, {{"Policy", 1}}, "{\"wait\": 1}\n");
    if (!game.problem().empty()) return state.SkipWithError(game.problem().c_str());
    MeasureFrames(state, game);
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

// From the level selection into a level, until the level's first frame is drawn.
void BM_GameplaySceneLoad(benchmark::State& state) {
    Game game("1_LevelSelection", {{"Policy", 1}, {"Level", 1}, {"levelConditions", 1}},
              "{\"wait\": 1}\n");
    if (!game.problem().empty()) return state.SkipWithError(game.problem().c_str());
    for (auto _ : state) {
        engine::SceneManager::LoadScene("2_Gameplay");
        const engine::Scene* before = &engine::SceneManager::GetActiveScene();
        while (&engine::SceneManager::GetActiveScene() == before) game.host().Frame();
        game.host().Frame();
    }
}
BENCHMARK(BM_GameplaySceneLoad)->Iterations(5)->Unit(benchmark::kMillisecond);

// Runs the game as a separate process and waits for it; its peak resident memory in MB.
double RunGame(std::vector<std::string> args) {
    const fs::path data = FreshDataFolder();
    args.insert(args.begin(), {LONGSHOT_GAME, "--data-dir", data.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    double peakMb = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    posix_spawn_file_actions_destroy(&actions);
    fs::remove_all(data);
    return peakMb;
}

// A whole process: start, the main menu's first frame, and a quick exit (the start dominates).
void BM_ColdStartToMainMenu(benchmark::State& state) {
    for (auto _ : state) RunGame({"--frames", "1"});
}
BENCHMARK(BM_ColdStartToMainMenu)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two minutes of game time played at random from a first start: menus, levels, replays.
void BM_FullSessionPeakMemory(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, RunGame({"--seed", "1", "--dt", "0.05", "--monkey", "120"}));
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_FullSessionPeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
