#pragma once
#include "engine/render/RenderDevice.h"
#include "engine/render/gl/ShaderSource.h"

#include <memory>

namespace engine::render::gl {

// A device drawing into the framebuffer of the GL context current on this thread. Null (after a
// log line naming the reason) when the context lacks GL 3.3 / GLES 3.0 or a shader fails.
std::unique_ptr<RenderDevice> CreateGLDevice(ShaderDialect dialect = ShaderDialect::Desktop330);

}  // namespace engine::render::gl
