/*
 * Joins a window to the renderer: InstallRenderer creates the GL device, the constructor routes
 * presenting to the window, and the destructor undoes both while the window still exists.
 */
#include "engine/platform/window/WindowModule.h"

#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/render/gl/GLDevice.h"

namespace engine::platform {

bool WindowModule::InstallRenderer(Window& window) {
    // The shader dialect has to match the kind of context the window was opened with.
    auto device = render::gl::CreateGLDevice(window.gles() ? render::gl::ShaderDialect::ES300
                                                           : render::gl::ShaderDialect::Desktop330);
    if (!device) {
        Log::Error("The GL renderer could not start; drawing nothing");
        return false;
    }
    render::SetDevice(std::move(device));
    return true;
}

WindowModule::WindowModule(std::unique_ptr<Window> window) : window_(std::move(window)) {
    render::RenderModule::SetPresenter([this] { window_->Present(); });
}

WindowModule::~WindowModule() {
    // The presenter captures this, so left in place it would reach into a destroyed module.
    render::RenderModule::SetPresenter({});
    // GL objects go before the context that owns them.
    render::SetDevice(nullptr);
}

void WindowModule::PollEvents() {
    window_->PollEvents();
}

}  // namespace engine::platform
