/*
 * Sets up the engine for the chosen options, loads the first scene and steps frames until the run
 * ends. Run calls Boot, hands over to a script, the monkey, a benchmark or the plain loop, then
 * takes a screenshot if one was asked for and returns the exit code. The script and the monkey act
 * on the game through Tap, Key, Axis and the like, which need Boot to have run, since it creates
 * the engine and sets input_.
 */
#include "apps/longshot/GameHost.h"

#include "apps/longshot/ScriptTargets.h"

#include <chrono>
#include <cstdio>
#include <random>

#include <SDL2/SDL_events.h>
#include "engine/audio/AudioModule.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyCode.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/net/NetModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/window/WindowModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/store/DataFolder.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "sdk/analytics/AnalyticsLibrary.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "sdk/touchcontrols/TouchControlsModule.h"

namespace longshot {
namespace fs = std::filesystem;

namespace {

// Boot uses this for both the resource root and the default config, so LONGSHOT_ASSETS moves the
// two together.
fs::path AssetsDir() {
    if (const char* env = std::getenv("LONGSHOT_ASSETS")) return env;
    return LONGSHOT_ASSETS_DIR;
}

}  // namespace

// A window run with only --frames or --bench-frames stays on the real clock; the cases listed here
// get the same dt each frame, however long the frame really takes.
GameHost::GameHost(const Options& options)
    : options_(options),
      manual_(options.headless || options.script || options.screenshot || options.monkey) {}

// The engine goes first, while the analytics, preferences and log are still open for whatever its
// teardown does; the log file is let go last so that the steps before it can still write there.
GameHost::~GameHost() {
    engine_.reset();
    sdk::AnalyticsLibrary::Close();  // ends the session and makes the last send
    engine::PlayerPrefs::Close();
    engine::Log::SetFile({});
}

bool GameHost::Boot() {
    engine::Application::CatchTerminationSignals();
    const fs::path data = engine::DataFolder::Resolve(options_.dataDir);
    engine::Log::SetFile(data / "longshot.log");
    engine::PlayerPrefs::Open(data);
    engine::NavMeshCache::SetFolder(options_.cacheDir ? *options_.cacheDir : data / "cache");

    engine::Resources::SetRoot(AssetsDir());
#ifdef LONGSHOT_GENERATED_ASSETS_DIR
    engine::Resources::AddRoot(LONGSHOT_GENERATED_ASSETS_DIR);
#endif
    const fs::path config =
        options_.config ? *options_.config : AssetsDir() / "config/longshot.json";
    engine::Config::Load(config);
    sdk::AnalyticsLibrary::Open(data);
    // Has to follow Config::Load, as the config can ask for offline too.
    if (options_.offline || engine::Config::Bool("offline"))
        engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    // Seeded before the scene loads, so that random draws made during loading repeat as well.
    if (options_.seed) engine::Random::InitState(*options_.seed);

    // The cast gives both branches the common type engine::Clock; two different clock classes
    // would not compile in one conditional. The reference binds to the member itself, the one
    // Frame advances.
    const engine::Clock& clock =
        manual_ ? static_cast<const engine::Clock&>(manualClock_) : steadyClock_;
    engine_ = std::make_unique<engine::Engine>(clock);
    AddModules();
    if (!options_.headless && !windowed_) {
        std::fprintf(stderr,
                     "longshot: no window could be opened (is there a display?); "
                     "--headless runs the game without one\n");
        return false;
    }
    engine::Application::AddQuitHook([this] { engine_->NotifyQuit(); });
    if (!engine_->LoadSceneNow(options_.scene)) {
        std::fprintf(stderr, "longshot: scene \"%s\" cannot be loaded\n", options_.scene.c_str());
        return false;
    }
    return true;
}

// Module order is frame order within a step: the window's events come first, the scene is
// drawn before the UI, and the window presents last.
void GameHost::AddModules() {
    engine_->AddModule<engine::AudioModule>(options_.headless);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::render::RenderModule>();
    if (!options_.headless) OpenWindow();
    input_ = &engine_->AddModule<engine::InputModule>();
    if (windowed_) {
        auto& window = engine_->GetModule<engine::platform::WindowModule>()->window();
        window.AddEventHandler([this](const SDL_Event& e) { input_->HandleSdlEvent(e); });
    }
    engine_->AddModule<engine::ui::UIModule>();
    engine_->AddModule<sdk::TouchControlsModule>();
    engine_->AddModule<engine::net::NetModule>();
}

void GameHost::OpenWindow() {
    auto window = engine::platform::Window::Open({.width = options_.windowWidth,
                                                  .height = options_.windowHeight,
                                                  .fullscreen = options_.fullscreen});
    if (window && engine::platform::WindowModule::InstallRenderer(*window)) {
        engine_->AddModule<engine::platform::WindowModule>(std::move(window));
        windowed_ = true;
    }
}

int GameHost::Run() {
    if (!Boot()) return 1;
    // A script wins over the monkey, and either over --frames and --bench-frames. The screenshot
    // is taken only after a run that gave 0, and its failure turns that into 1.
    int code = options_.script ? RunScript() : options_.monkey ? RunMonkey() : RunFrames();
    if (code == 0 && options_.screenshot) {
        if (auto e = Screenshot(options_.screenshot->string()); !e.empty()) {
            std::fprintf(stderr, "longshot: %s\n", e.c_str());
            code = 1;
        }
    }
    // The quit hook set in Boot goes through engine_, so the quit is made here, before the
    // destructor resets it.
    engine::Application::Quit();
    return code;
}

int GameHost::RunScript() {
    std::string text;
    if (const std::string problem = ReadInputFile("--script", *options_.script, text);
        !problem.empty()) {
        std::fprintf(stderr, "longshot: %s\n", problem.c_str());
        return 2;
    }
    ScriptRunner runner(*this, log_);
    std::string error;
    // The whole text is parsed before the first step runs, so a mistake in the last line is
    // reported before the script has touched the game.
    if (!runner.Parse(text, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    return runner.Run();
}

int GameHost::RunMonkey() {
    // Without --seed a random one is drawn, and the seed used is printed with the report. Only a
    // softlock makes the exit code 1; logged error lines or an early quit do not.
    const uint32_t seed = options_.seed ? *options_.seed : std::random_device{}();
    // Random taps reach the store and developer pages: a soak must not start browsers.
    engine::Application::SetURLOpener([](const std::string&) { return true; });
    Monkey monkey(*this, log_, seed);
    const MonkeyReport report = monkey.Play(*options_.monkey);
    std::printf("%s; seed %u\n", report.Summary().c_str(), seed);
    return report.softlock ? 1 : 0;
}

int GameHost::RunFrames() {
    if (options_.benchFrames) return RunBench(*options_.benchFrames);
    long frames = options_.frames.value_or(-1);
    // A negative count means no limit, so the loop runs until a quit is requested. --screenshot
    // alone gets 60 frames, as the loop has to end before the picture is taken.
    if (frames < 0 && options_.screenshot) frames = 60;
    if (frames < 0 && options_.headless) {
        std::fprintf(stderr, "longshot: a headless run needs --frames, --script or --screenshot\n");
        return 2;
    }
    for (long i = 0; (frames < 0 || i < frames) && !quitRequested(); ++i) Frame();
    return 0;
}

int GameHost::RunBench(long frames) {
    Frame();  // the first frame uploads meshes and textures
    // Measured in wall time, because the engine's clock may be the manual one, which moves by dt
    // whatever a frame costs. 600 frames in 5 s print as 120.0 frames per second and 8.333 ms a
    // frame.
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames && !quitRequested(); ++i) Frame();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld frames in %.3f s: %.1f frames per second, %.3f ms a frame\n", frames, seconds,
                frames / seconds, seconds * 1000.0 / static_cast<double>(frames));
    return 0;
}

void GameHost::Frame() {
    // The clock moves before the tick, so the tick sees the new time; caught signals wait until
    // the tick is over.
    if (manual_) manualClock_.Advance(options_.dt);
    engine_->Tick();
    engine::Application::HandleSignals();
}

bool GameHost::quitRequested() const {
    return engine::Application::IsQuitRequested();
}

bool GameHost::Touch(int finger, engine::TouchPhase phase, const engine::Vector2& fraction) {
    // Fractions become pixels: (0.5, 0.5) on a 1280x720 screen is (640, 360).
    const engine::Vector2 point(fraction.x * static_cast<float>(engine::Screen::width()),
                                fraction.y * static_cast<float>(engine::Screen::height()));
    input_->InjectTouch(finger, phase, point);
    const auto* events = engine::ui::EventSystem::current();
    // Only the landing of a finger is tested against the UI; the other phases return false, as
    // does a scene without an event system.
    return phase == engine::TouchPhase::Began && events && events->RaycastTop(point);
}

std::string GameHost::Tap(engine::GameObject& target) {
    const std::string path = Quoted(ScriptTargets::PathOf(target));
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&target.transform());
    if (!rect) return path + " is not a UI object";
    // A scene loaded at the end of the last frame has not been laid out yet: its rectangles
    // still sit where the file put them, not where the screen shows them.
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::RootCanvases())
        canvas->UpdateLayout(engine::Screen::width(), engine::Screen::height());
    return TapPoint(engine::ui::ScreenCenterOf(*rect), "the centre of " + path);
}

std::string GameHost::TapAt(const engine::Vector2& fraction) {
    const engine::Vector2 point(fraction.x * static_cast<float>(engine::Screen::width()),
                                fraction.y * static_cast<float>(engine::Screen::height()));
    char where[64];
    std::snprintf(where, sizeof where, "(%.0f, %.0f)", static_cast<double>(point.x),
                  static_cast<double>(point.y));
    return TapPoint(point, where);
}

std::string GameHost::TapPoint(const engine::Vector2& point, const std::string& what) {
    // Qualified, because plain TapAt would find the member that calls this function. The raycast
    // afterwards only serves the message, to name what is in the way.
    if (engine::ui::TapAt(point)) return {};
    const auto* events = engine::ui::EventSystem::current();
    const engine::GameObject* top = events ? events->RaycastTop(point) : nullptr;
    return "nothing at " + what + " takes a tap" +
           (top ? "; " + Quoted(top->name()) + " is on top there" : std::string());
}

std::string GameHost::Key(const std::string& key, bool down) {
    const engine::KeyCode code = engine::KeyCodeFromName(key);
    if (code == engine::KeyCode::None) return "unknown key \"" + key + "\"";
    input_->InjectKey(code, down);
    return {};
}

std::string GameHost::Axis(const std::string& name, float value) {
    if (!sdk::TouchControls::SetAxis(name, value)) return "the on-screen controls are not running";
    return {};
}

std::string GameHost::Screenshot(const std::string& file) {
    if (!windowed_)
        return "screenshots need a window: run without --headless (SDL_VIDEODRIVER=offscreen needs "
               "no display)";
    engine::render::RequestScreenshot(file);
    // The request is carried out by a frame being drawn, so one more frame of game time passes
    // here before the file is looked for.
    Frame();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "the screenshot " + file + " was not written";
    return {};
}

std::optional<std::string> GameHost::TextOf(engine::GameObject& target, std::string& problem) {
    // An empty text is still a result: only a missing Text component gives nullopt and sets
    // problem.
    if (auto* text = target.GetComponent<engine::ui::Text>()) return text->text;
    problem = Quoted(ScriptTargets::PathOf(target)) + " has no text";
    return std::nullopt;
}

}  // namespace longshot
