#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/window/Window.h"

#include <memory>

namespace engine::platform {

// Puts a window into the frame: its events at FrameStep::Input, the GL renderer drawing into
// it, and the frame presented after a pending screenshot has been read.
//   auto window = Window::Open({.fullscreen = fullscreen});
//   if (window && WindowModule::InstallRenderer(*window))
//       engine.AddModule<WindowModule>(std::move(window));
class WindowModule : public EngineModule {
public:
    static constexpr ModulePhase kPhase = ModulePhase::Platform;
    explicit WindowModule(std::unique_ptr<Window> window);
    ~WindowModule() override;

    // Makes the GL device current for the window's context; false (logged) when it cannot.
    static bool InstallRenderer(Window& window);

    void PollEvents() override;
    Window& window() { return *window_; }

private:
    std::unique_ptr<Window> window_;
};

}  // namespace engine::platform
