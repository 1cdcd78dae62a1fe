#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine::platform {

struct WindowSettings {
    std::string title = "Longshot";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool gles = false;  // an OpenGL ES 3.0 context, as phones have, instead of GL 3.3 core
};

// The game's SDL window with its OpenGL 3.3 core (or GLES 3.0) context, made current on creation.
// Under SDL_VIDEODRIVER=offscreen the same code gets an EGL context with no display server. The
// drawable size is published through Screen::SetSize; closing the window calls
// Application::Quit, which runs the quit hooks.
class Window {
public:
    // Null, after a log line naming what failed, when no window or context can be had.
    static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's queue: handles close and resize, then hands every event to the handlers.
    void PollEvents();
    using EventHandler = std::function<void(const SDL_Event&)>;
    int AddEventHandler(EventHandler handler);
    void RemoveEventHandler(int id);

    // Shows the frame, then waits out the rest of the frame time when Application has a target
    // frame rate (vsync alone paces it otherwise).
    void Present();

    int width() const { return width_; }
    int height() const { return height_; }
    bool gles() const { return gles_; }
    SDL_Window* native() const { return window_; }

private:
    Window() = default;
    void UpdateSize();
    void Dispatch(const SDL_Event& event);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    int width_ = 0;
    int height_ = 0;
    uint64_t lastPresent_ = 0;
    int nextHandler_ = 1;
    std::vector<std::pair<int, EventHandler>> handlers_;
};

}  // namespace engine::platform
