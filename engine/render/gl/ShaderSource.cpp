/*
 * Turns one desktop GLSL source into the text to compile for a dialect: the old version line is
 * cut out, then a new header, the defines and the rest of the body are joined in that order.
 */
#include "engine/render/gl/ShaderSource.h"

#include <sstream>

namespace engine::render::gl {

std::string PrepareShaderSource(std::string_view source, ShaderDialect dialect, ShaderStage stage,
                                std::string_view defines) {
    std::string body(source);
    const size_t versionAt = body.find("#version");
    if (versionAt != std::string::npos) {
        const size_t lineEnd = body.find('\n', versionAt);
        // The + 1 takes the newline too; a version line that ends the text without one is erased
        // to the end.
        body.erase(versionAt,
                   lineEnd == std::string::npos ? std::string::npos : lineEnd - versionAt + 1);
    }
    std::ostringstream out;
    if (dialect == ShaderDialect::ES300) {
        out << "#version 300 es\n";
        out << "precision highp float;\nprecision highp int;\n";
        if (stage == ShaderStage::Fragment) out << "precision mediump sampler2D;\n";
    } else {
        out << "#version 330 core\n";
    }
    std::istringstream names{std::string(defines)};
    for (std::string name; std::getline(names, name);) {
        if (!name.empty()) out << "#define " << name << "\n";
    }
    out << body;
    return out.str();
}

}  // namespace engine::render::gl
