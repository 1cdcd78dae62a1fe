/*
 * Wraps a linked GL program that owns its handle and can be moved. The constructor compiles both
 * stages and links them; any failure is logged, kept in error_ and leaves the handle at zero.
 * Uniform then looks up locations by name and remembers them for the life of the program.
 */
#include "engine/render/gl/GLProgram.h"

#include "engine/core/Log.h"

#include <utility>
#include <vector>

namespace engine::render::gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length includes the closing zero and is 0 when there is no log. At least one zeroed byte
    // keeps the string conversion valid and yields an empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

}  // namespace

GLProgram::GLProgram(std::string name, const std::string& vertexSource,
                     const std::string& fragmentSource)
    : name_(std::move(name)) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    // The fragment stage is skipped once the vertex stage has failed, so error_ keeps the first
    // message.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        // The log has to be read before the program is deleted.
        error_ = "Shader program " + name_ + " failed to link: " + InfoLog(program_, true);
        Log::Error(error_);
        glDeleteProgram(program_);
        program_ = 0;
    }
}

GLProgram::~GLProgram() {
    if (program_) glDeleteProgram(program_);
}

GLProgram::GLProgram(GLProgram&& other) noexcept {
    *this = std::move(other);
}

// Frees the current program, then takes the handle and leaves zero behind, so only one object
// deletes it. The cached locations move along, as they are valid for that program only.
GLProgram& GLProgram::operator=(GLProgram&& other) noexcept {
    if (this != &other) {
        if (program_) glDeleteProgram(program_);
        name_ = std::move(other.name_);
        error_ = std::move(other.error_);
        program_ = std::exchange(other.program_, 0);
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

// A name the program does not use is cached as -1, which glUniform calls ignore, so it is not
// looked up again.
GLint GLProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end())
        it = uniforms_.emplace(name, glGetUniformLocation(program_, name)).first;
    return it->second;
}

// Returns 0 on failure, after logging the stage, the program name and the compiler's message. On
// success the caller owns the shader and must delete it.
GLuint GLProgram::Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    error_ = std::string(stage == GL_VERTEX_SHADER ? "Vertex" : "Fragment") + " shader of " +
             name_ + " failed to compile: " + InfoLog(shader, false);
    Log::Error(error_);
    glDeleteShader(shader);
    return 0;
}

}  // namespace engine::render::gl
