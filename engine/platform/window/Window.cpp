/*
 * Opens an SDL window with a GL context, feeds its events to handlers and shows finished frames at
 * a steady pace. Open sets the context attributes, then creates the window, the context and the
 * swap interval in that order, returning null at the first failure. PollEvents deals with quitting
 * and size changes before Dispatch passes the event on, so handlers already see the new size.
 * Present swaps the buffers and keeps in lastPresent_ the moment from which the next frame's time
 * is counted.
 */
#include "engine/platform/window/Window.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine::platform {
namespace {

// SDL reads these attributes while creating the window and the context, so they have to be set
// before SDL_CreateWindow.
void RequestContext(bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Video could not start: ") + SDL_GetError());
        return nullptr;
    }
    RequestContext(settings.gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The constructor is private, which rules out std::make_unique. From here on an early return
    // runs ~Window, which releases whatever exists and balances the SDL_InitSubSystem call above.
    std::unique_ptr<Window> window(new Window());
    window->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!window->window_) {
        Log::Error(std::string("Window could not be created: ") + SDL_GetError());
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        Log::Error(std::string(settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                   " context could not be created: " + SDL_GetError());
        return nullptr;
    }
    // Adaptive vsync first; plain vsync where the driver lacks it.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    window->gles_ = settings.gles;
    window->UpdateSize();
    window->lastPresent_ = SDL_GetPerformanceCounter();
    return window;
}

Window::~Window() {
    // The context goes before the window it was created for, and the video subsystem last.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateSize() {
    // Drawable pixels can outnumber window units: on a high-DPI display a 1280 by 720 window may
    // have a 2560 by 1440 drawable.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Screen::SetSize(width_, height_);
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) Application::Quit();
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            UpdateSize();
        }
        Dispatch(event);
    }
}

// Handlers added during an event wait for the next one; a handler removed during an event is not
// called for the rest of it.
void Window::Dispatch(const SDL_Event& event) {
    // A handler may add or remove handlers, which can invalidate iterators into handlers_, so a
    // copy of the ids is walked and each one is looked up afresh.
    std::vector<int> ids;
    for (const auto& h : handlers_) ids.push_back(h.first);
    for (int id : ids) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [id](const auto& h) { return h.first == id; });
        if (it == handlers_.end()) continue;
        const EventHandler handler = it->second;  // the handler may remove itself
        handler(event);
    }
}

int Window::AddEventHandler(EventHandler handler) {
    handlers_.emplace_back(nextHandler_, std::move(handler));
    // Ids only count up, so removing a handler does not free its id for another.
    return nextHandler_++;
}

void Window::RemoveEventHandler(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
    const int target = Application::targetFrameRate();
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    if (target > 0) {
        // At a target of 60 and a counter of 1,000,000,000 ticks per second, a frame is 16,666,666
        // ticks.
        const uint64_t frameTicks = frequency / static_cast<uint64_t>(target);
        // Counting from the previous due time, not from the moment of waking, keeps small
        // oversleeps from adding up.
        const uint64_t due = lastPresent_ + frameTicks;
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < due) {
            // Multiplying before dividing is what leaves any milliseconds in integer arithmetic.
            // The fraction is dropped, so 5.9 ms left asks for a delay of 5.
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
            now = SDL_GetPerformanceCounter();
        }
        // A frame that ran late restarts the cadence instead of rushing the next ones.
        lastPresent_ = now > due + frameTicks ? now : due;
        return;
    }
    // Kept current even without a target, so that one set later starts from the latest frame.
    lastPresent_ = SDL_GetPerformanceCounter();
}

}  // namespace engine::platform
