#pragma once
#include <memory>
#include <optional>
#include <string>

#include "apps/longshot/Monkey.h"
#include "apps/longshot/Options.h"
#include "apps/longshot/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
class InputModule;
}

namespace longshot {

// Puts the engine and its modules together, boots the first scene and runs the frame loop:
// in a window on the real clock, or headless (and under a script) on a clock that advances by
// the fixed frame time (also for the monkey, so that a seed replays the same game).
class GameHost final : public MonkeyHost {
public:
    explicit GameHost(const Options& options);
    ~GameHost() override;

    int Run();  // the process exit code
    // Opens the data folder, the window and the first scene; false (said on stderr) when the
    // game cannot start. Run does it first; benchmarks call it and then step frames themselves.
    bool Boot();

    void Frame() override;
    double frameTime() const override { return options_.dt; }
    std::string Tap(engine::GameObject& target) override;
    std::string TapAt(const engine::Vector2& fraction) override;
    std::string Key(const std::string& key, bool down) override;
    std::string Axis(const std::string& name, float value) override;
    std::string Screenshot(const std::string& file) override;
    std::optional<std::string> TextOf(engine::GameObject& target, std::string& problem) override;
    bool quitRequested() const override;
    bool Touch(int finger, engine::TouchPhase phase, const engine::Vector2& fraction) override;

private:
    std::string TapPoint(const engine::Vector2& point, const std::string& what);
    void AddModules();
    void OpenWindow();
    int RunBench(long frames);
    int RunScript();
    int RunMonkey();
    int RunFrames();

    Options options_;
    engine::LogCapture log_;
    engine::ManualClock manualClock_;
    engine::SteadyClock steadyClock_;
    bool manual_;
    bool windowed_ = false;
    engine::InputModule* input_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace longshot
