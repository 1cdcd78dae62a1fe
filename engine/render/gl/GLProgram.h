#pragma once
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render::gl {

// A linked vertex + fragment program. Compile and link failures log the stage, the program's
// name and the driver's message; the program then stays invalid and draws with it are skipped.
class GLProgram {
public:
    GLProgram() = default;
    GLProgram(std::string name, const std::string& vertexSource, const std::string& fragmentSource);
    ~GLProgram();
    GLProgram(GLProgram&& other) noexcept;
    GLProgram& operator=(GLProgram&& other) noexcept;
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    bool valid() const { return program_ != 0; }
    const std::string& error() const { return error_; }
    GLuint handle() const { return program_; }
    GLint Uniform(const char* name);

private:
    GLuint Compile(GLenum stage, const std::string& source);

    std::string name_;
    std::string error_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::render::gl
