#include "apps/longshot/GameHost.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <SDL2/SDL_events.h>
#include "engine/audio/AudioModule.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/window/WindowModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/store/DataFolder.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "sdk/touchcontrols/TouchControlsModule.h"

namespace longshot {
namespace fs = std::filesystem;

namespace {

fs::path AssetsDir() {
    if (const char* env = std::getenv("LONGSHOT_ASSETS")) return env;
    return LONGSHOT_ASSETS_DIR;
}

}  // namespace

GameHost::GameHost(const Options& options)
    : options_(options), manual_(options.headless || options.script || options.screenshot) {}

GameHost::~GameHost() {
    engine_.reset();
    engine::PlayerPrefs::Close();
    engine::Log::SetFile({});
}

bool GameHost::Boot() {
    const fs::path data = engine::DataFolder::Resolve(options_.dataDir);
    engine::Log::SetFile(data / "longshot.log");
    engine::PlayerPrefs::Open(data);

    engine::Resources::SetRoot(AssetsDir());
#ifdef LONGSHOT_GENERATED_ASSETS_DIR
    engine::Resources::AddRoot(LONGSHOT_GENERATED_ASSETS_DIR);
#endif
    const fs::path config =
        options_.config ? *options_.config : AssetsDir() / "config/longshot.json";
    engine::Config::Load(config);
    if (options_.offline || engine::Config::Bool("offline"))
        engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    if (options_.seed) engine::Random::InitState(*options_.seed);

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
}

void GameHost::OpenWindow() {
    auto window = engine::platform::Window::Open({.fullscreen = options_.fullscreen});
    if (window && engine::platform::WindowModule::InstallRenderer(*window)) {
        engine_->AddModule<engine::platform::WindowModule>(std::move(window));
        windowed_ = true;
    }
}

int GameHost::Run() {
    if (!Boot()) return 1;
    int code = options_.script ? RunScript() : RunFrames();
    if (code == 0 && options_.screenshot) {
        if (auto e = Screenshot(options_.screenshot->string()); !e.empty()) {
            std::fprintf(stderr, "longshot: %s\n", e.c_str());
            code = 1;
        }
    }
    engine::Application::Quit();
    return code;
}

int GameHost::RunScript() {
    std::ifstream in(*options_.script);
    if (!in) {
        std::fprintf(stderr, "longshot: script %s cannot be read\n", options_.script->c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptRunner runner(*this, log_);
    std::string error;
    if (!runner.Parse(text.str(), error)) {
        std::fprintf(stderr, "script %s: %s\n", options_.script->c_str(), error.c_str());
        return 1;
    }
    return runner.Run();
}

int GameHost::RunFrames() {
    if (options_.benchFrames) return RunBench(*options_.benchFrames);
    long frames = options_.frames.value_or(-1);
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
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames && !quitRequested(); ++i) Frame();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld frames in %.3f s: %.1f frames per second, %.3f ms a frame\n", frames, seconds,
                frames / seconds, seconds * 1000.0 / static_cast<double>(frames));
    return 0;
}

void GameHost::Frame() {
    if (manual_) manualClock_.Advance(options_.dt);
    engine_->Tick();
}

bool GameHost::quitRequested() const {
    return engine::Application::IsQuitRequested();
}

std::string GameHost::Tap(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) return "found no active object at \"" + path + "\"";
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&go->transform());
    if (!rect) return "\"" + path + "\" is not a UI object";
    const engine::Vector2 point = engine::ui::ScreenCenterOf(*rect);
    if (!engine::ui::TapAt(point)) {
        const engine::GameObject* top = engine::ui::EventSystem::current()->RaycastTop(point);
        return "nothing at the centre of \"" + path + "\" takes a tap" +
               (top ? "; \"" + top->name() + "\" is on top there" : std::string());
    }
    return {};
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

std::string GameHost::LookAt(const std::string& path) {
    if (!engine::GameObject::Find(path)) return "found no active object at \"" + path + "\"";
    return "looking needs the player rig, which this scene does not have";
}

std::string GameHost::Screenshot(const std::string& file) {
    if (!windowed_)
        return "screenshots need a window: run without --headless (SDL_VIDEODRIVER=offscreen needs "
               "no display)";
    engine::render::RequestScreenshot(file);
    Frame();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "the screenshot " + file + " was not written";
    return {};
}

std::optional<std::string> GameHost::TextAt(const std::string& path, std::string& problem) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) {
        problem = "found no active object at \"" + path + "\"";
        return std::nullopt;
    }
    if (auto* text = go->GetComponent<engine::ui::Text>()) return text->text;
    problem = "\"" + path + "\" has no text";
    return std::nullopt;
}

}  // namespace longshot
