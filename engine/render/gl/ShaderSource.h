#pragma once
#include <string>
#include <string_view>

namespace engine::render::gl {

enum class ShaderDialect { Desktop330, ES300 };
enum class ShaderStage { Vertex, Fragment };

// Sources are written as "#version 330 core". For GLES the version line becomes "#version 300 es"
// with default precisions; `defines` ("LIT\nFOG") go right after the version line either way.
std::string PrepareShaderSource(std::string_view source, ShaderDialect dialect, ShaderStage stage,
                                std::string_view defines = {});

}  // namespace engine::render::gl
