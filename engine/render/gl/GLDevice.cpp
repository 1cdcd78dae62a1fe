/*
 * Draws meshes, per-frame geometry, a sky and UI through OpenGL. Init builds the shader programs
 * and fixed buffers once; after that each draw call picks a program, sets uniforms and render
 * state, brings GPU copies up to date and issues the draw. Meshes and textures are uploaded on
 * first use and again when their version changes, cached by resource id until released. Depth
 * mask, blending, culling and scissor are GL state shared by the methods, so each draw sets what
 * it relies on and Clear restores depth writes itself.
 */
#include "engine/render/gl/GLDevice.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/Shaders.h"

#include <epoxy/gl.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine::render::gl {
namespace {

// Locations 0 to 3 belong to VertexLayout, so the instance attributes run from 4 to 8. The mesh
// vertex shader has to declare its inputs at the same numbers.
constexpr GLuint kInstanceLocation = 4;  // four columns of the model matrix, then the colour

// GL objects for one mesh. A zero vao marks an entry that the map has just created and Upload has
// not filled; version is the mesh version last uploaded.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
};

struct GpuTexture {
    GLuint handle = 0;
    uint32_t version = 0;
};

// Records the Vertex layout in the bound vertex array. glVertexAttribPointer also captures the
// buffer bound to GL_ARRAY_BUFFER at that moment, so both the vertex array and its vertex buffer
// must be bound before the call.
void VertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Adds the per-instance attributes to the bound vertex array. It leaves instanceBuffer on
// GL_ARRAY_BUFFER, so a caller that goes on to fill a vertex buffer must bind that one again.
void InstanceLayout(GLuint instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint i = 0; i < 5; ++i) {
        const GLuint location = kInstanceLocation + i;
        glEnableVertexAttribArray(location);
        // InstanceData has to start with five packed Vector4: location 4 reads at byte 0, location
        // 5 at 16, and the colour at location 8 at 64.
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(i * sizeof(Vector4)));
        // Divisor 1 advances the attribute once per instance; the default of 0 would step it with
        // each vertex.
        glVertexAttribDivisor(location, 1);
    }
}

// Each level halves the one above with a box filter, as glGenerateMipmap does; made here because
// llvmpipe compiles a blit shader for every glGenerateMipmap call.
void UploadMipmaps(const Texture2D& texture, GLenum internalFormat, GLenum format) {
    const int channels = texture.BytesPerPixel();
    int width = texture.width(), height = texture.height();
    std::vector<uint8_t> above(texture.pixels().begin(), texture.pixels().end());
    std::vector<uint8_t> level;
    // Runs down to 1x1, because a mipmapped min filter treats a texture with missing levels as
    // incomplete. A 5x2 texture gets 2x1 and then 1x1: odd sizes round down and a side that
    // reaches 1 stays there. A 1x1 texture needs no further level.
    for (GLint mip = 1; width > 1 || height > 1; ++mip) {
        const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
        level.resize(static_cast<size_t>(w) * h * channels);
        stbir_resize_uint8_generic(above.data(), width, height, 0, level.data(), w, h, 0, channels,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        // Expects the texture to be bound and GL_UNPACK_ALIGNMENT to be 1, both done by
        // TextureFor. Rows here are tightly packed, and the default alignment of 4 would misread a
        // one-channel level 2 pixels wide.
        glTexImage2D(GL_TEXTURE_2D, mip, static_cast<GLint>(internalFormat), w, h, 0, format,
                     GL_UNSIGNED_BYTE, level.data());
        // The new level becomes the source of the next one, and the old source's storage is reused
        // for its output.
        above.swap(level);
        width = w;
        height = h;
    }
}

// A skybox material on a mesh draws unlit. Untextured programs skip the texture fetch, the
// costliest step per pixel on a software rasteriser.
int ProgramSlot(ShaderKind kind, bool fog, bool textured) {
    // Lit owns slots 0 to 3, Particle 8 to 11 and the remaining kinds share 4 to 7. A fogged,
    // textured particle gets 2 * 4 + 2 + 1 = 11, the last slot of meshPrograms_.
    const int k = kind == ShaderKind::Lit ? 0 : kind == ShaderKind::Particle ? 2 : 1;
    return k * 4 + (fog ? 2 : 0) + (textured ? 1 : 0);
}

// Owns the GL objects it creates, so the context they were made in must be current for each call,
// the destructor included. Use it only after Init has returned true: DrawSky and DrawUI do not
// check their programs again.
class GLDevice final : public RenderDevice {
public:
    explicit GLDevice(ShaderDialect dialect) : dialect_(dialect) {}
    ~GLDevice() override;
    bool Init();

    std::string_view Name() const override { return "gl"; }
    void BeginFrame(int width, int height) override;
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(const Color* color, bool depth) override;
    void DrawSky(const Material& sky, const FrameState& frame) override;
    void DrawMeshInstanced(const Mesh& mesh, const Material& material,
                           std::span<const InstanceData> instances,
                           const FrameState& frame) override;
    void DrawDynamic(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                     const Material& material, const FrameState& frame) override;
    void DrawUI(int width, int height, std::span<const UIVertex> vertices,
                std::span<const uint32_t> indices,
                std::span<const UIDrawCommand> commands) override;
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) override;
    void ReleaseMesh(uint64_t id) override;
    void ReleaseTexture(uint64_t id) override;

private:
    GLProgram Build(const char* name, const char* vs, const char* fs, std::string_view defines);
    GLProgram& ProgramFor(const Material& material);
    GpuMesh& Upload(const Mesh& mesh);
    GLuint TextureFor(const Texture2D* texture);
    void ApplyMaterial(GLProgram& program, const Material& material, const FrameState& frame);
    void ApplyBlend(BlendMode blend);

    ShaderDialect dialect_;
    // Shader kind × fogged × textured; see ProgramSlot.
    std::array<GLProgram, 12> meshPrograms_;
    GLProgram skyProgram_;
    GLProgram uiProgram_;
    // One buffer serves the instances of all meshes. Each mesh's vertex array refers to it by
    // name, so DrawMeshInstanced can replace its contents without touching those arrays.
    GLuint instanceBuffer_ = 0;
    GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    // Has no attributes. A core profile context will not draw without a bound vertex array, even
    // when the shader reads no vertex buffer.
    GLuint skyVao_ = 0;
    GLuint whiteTexture_ = 0;
    // Keyed by resourceId(). References into these maps survive later insertions but not the
    // release of their own entry.
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
};

// Also runs after a failed Init, when some names are still 0; the glDelete calls ignore zeros.
GLDevice::~GLDevice() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.handle);
    const GLuint buffers[] = {instanceBuffer_, dynamicVbo_, dynamicIbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {dynamicVao_, uiVao_, skyVao_};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &whiteTexture_);
}

// Both stages receive the same defines, so what the vertex shader writes and the fragment shader
// reads is switched on or off together.
GLProgram GLDevice::Build(const char* name, const char* vs, const char* fs,
                          std::string_view defines) {
    return GLProgram(name, PrepareShaderSource(vs, dialect_, ShaderStage::Vertex, defines),
                     PrepareShaderSource(fs, dialect_, ShaderStage::Fragment, defines));
}

bool GLDevice::Init() {
    const bool es = dialect_ == ShaderDialect::ES300;
    // epoxy reports the version as major * 10 + minor, so 33 is OpenGL 3.3 and 30 is GLES 3.0.
    if ((es && epoxy_gl_version() < 30) || (!es && epoxy_gl_version() < 33)) {
        Log::Error("OpenGL context too old for the renderer: version " +
                   std::to_string(epoxy_gl_version()));
        return false;
    }
    struct Variant {
        ShaderKind kind;
        const char* name;
        const char* defines;
    };
    const Variant variants[] = {{ShaderKind::Lit, "lit", "LIT"},
                                {ShaderKind::Unlit, "unlit", ""},
                                {ShaderKind::Particle, "particle", "PARTICLE"}};
    for (const Variant& v : variants) {
        for (int fog = 0; fog < 2; ++fog) {
            for (int textured = 0; textured < 2; ++textured) {
                // Defines are separated by newlines: the fogged, textured lit program gets
                // "LIT\nFOG\nTEXTURED". Unlit has no name of its own, so its list can begin with a
                // newline.
                std::string defines = v.defines;
                if (fog) defines += "\nFOG";
                if (textured) defines += "\nTEXTURED";
                meshPrograms_[ProgramSlot(v.kind, fog, textured)] =
                    Build(v.name, shaders::kMeshVertex, shaders::kMeshFragment, defines);
            }
        }
    }
    skyProgram_ = Build("skybox", shaders::kSkyVertex, shaders::kSkyFragment, {});
    uiProgram_ = Build("ui", shaders::kUIVertex, shaders::kUIFragment, {});
    // Validity is checked after all programs have been built, so a single run logs each one that
    // fails instead of stopping at the first.
    for (const GLProgram& p : meshPrograms_)
        if (!p.valid()) return false;
    if (!skyProgram_.valid() || !uiProgram_.valid()) return false;

    // Must exist before the first Upload, which records this name in the mesh's vertex array.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glGenBuffers(1, &dynamicIbo_);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    // The index buffer binding is stored in the bound vertex array. DrawDynamic therefore only
    // binds dynamicVao_ and can upload indices straight to GL_ELEMENT_ARRAY_BUFFER; uiVao_ works
    // the same way for DrawUI.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
    VertexLayout();

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const auto attrib = [](GLuint loc, GLint n, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<void*>(offset));
    };
    attrib(0, 2, offsetof(UIVertex, position));
    attrib(1, 2, offsetof(UIVertex, uv));
    attrib(2, 4, offsetof(UIVertex, color));
    attrib(3, 2, offsetof(UIVertex, local));
    attrib(4, 2, offsetof(UIVertex, halfSize));
    attrib(5, 1, offsetof(UIVertex, radius));

    glGenVertexArrays(1, &skyVao_);
    // Unbinds so that a later index buffer binding cannot change one of the arrays set up above.
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default min filter expects mipmaps. This texture has a single level, so it would be
    // incomplete without a plain filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Our worlds are left-handed: front faces wind clockwise as seen by the camera.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Less-or-equal lets geometry exactly at the far plane pass against a depth buffer cleared to
    // 1, which the sky depends on.
    glDepthFunc(GL_LEQUAL);
    return true;
}

void GLDevice::BeginFrame(int width, int height) {
    RenderDevice::BeginFrame(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SetViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
}

// Keeps the scissor box equal to the viewport for Clear. DrawUI changes both, so a camera drawn
// after the UI must set its viewport again.
void GLDevice::SetViewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
}

void GLDevice::Clear(const Color* color, bool depth) {
    GLbitfield mask = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the depth mask, and the sky, blended materials and the UI leave it off.
        // Without this line the old depth values would stay.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Clear only the camera's viewport rectangle.
    glEnable(GL_SCISSOR_TEST);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

// Draws one triangle without vertex data; its corners can differ only by vertex index. Call it
// after the opaque geometry, whose depth then rejects the covered pixels.
void GLDevice::DrawSky(const Material& sky, const FrameState& frame) {
    glUseProgram(skyProgram_.handle());
    GLProgram& p = skyProgram_;
    const Matrix4x4 inverse = glm::inverse(frame.viewProjection);
    glUniformMatrix4fv(p.Uniform("uInverseViewProjection"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3fv(p.Uniform("uCameraPosition"), 1, &frame.cameraPosition.x);
    glUniform3f(p.Uniform("uTopColor"), sky.skyTopColor.r, sky.skyTopColor.g, sky.skyTopColor.b);
    glUniform3f(p.Uniform("uHorizonColor"), sky.skyHorizonColor.r, sky.skyHorizonColor.g,
                sky.skyHorizonColor.b);
    glUniform3f(p.Uniform("uGroundColor"), sky.skyGroundColor.r, sky.skyGroundColor.g,
                sky.skyGroundColor.b);
    glUniform3f(p.Uniform("uSunColor"), sky.sunColor.r, sky.sunColor.g, sky.sunColor.b);
    // lightDirection points the way the light travels, so the sun lies in the opposite direction.
    const Vector3 sun = -glm::normalize(frame.lightDirection);
    glUniform3fv(p.Uniform("uSunDirection"), 1, &sun.x);
    // The cosine grows as the angle shrinks, so the outer edge comes first and is the smaller
    // value: a sunSize of 0.1 gives about 0.9950 and 0.9964.
    glUniform2f(p.Uniform("uSunEdge"), std::cos(sky.sunSize), std::cos(sky.sunSize * 0.85f));
    glUniform1f(p.Uniform("uExponent"), std::max(sky.skyExponent, 0.01f));
    const FogSettings& fog = frame.fog;
    // Alpha is not an opacity here but the switch that tells the shader whether fog is on.
    glUniform4f(p.Uniform("uFogColor"), fog.color.r, fog.color.g, fog.color.b,
                fog.enabled ? 1.0f : 0.0f);
    // At the far plane behind everything drawn so far: only uncovered pixels run the shader.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

GLProgram& GLDevice::ProgramFor(const Material& material) {
    return meshPrograms_[ProgramSlot(material.shader, material.fog,
                                     material.mainTexture != nullptr)];
}

// Sets blending and depth writes together. Blended surfaces still test depth but do not write it,
// so they cannot hide what is drawn behind them later; their order is up to the caller.
void GLDevice::ApplyBlend(BlendMode blend) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Additive adds colour weighted by source alpha and keeps the target's alpha: 0.8 at alpha 0.5
    // over 0.3 gives 0.7. Alpha blending accumulates coverage instead: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75.
    if (blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Makes the program current and sets the uniforms and state shared by instanced and dynamic draws.
// The same uniforms are set for each variant: GL reports location -1 for one that a variant does
// not use, and glUniform calls ignore that location.
void GLDevice::ApplyMaterial(GLProgram& p, const Material& material, const FrameState& frame) {
    glUseProgram(p.handle());
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, &frame.viewProjection[0][0]);
    glUniform4f(p.Uniform("uUVTransform"), material.mainTextureScale.x, material.mainTextureScale.y,
                material.mainTextureOffset.x, material.mainTextureOffset.y);
    glUniform4f(p.Uniform("uColor"), material.color.r, material.color.g, material.color.b,
                material.color.a);
    const Vector3 light = glm::normalize(frame.lightDirection);
    glUniform3fv(p.Uniform("uLightDirection"), 1, &light.x);
    const float k = frame.lightIntensity;
    glUniform3f(p.Uniform("uLightColor"), frame.lightColor.r * k, frame.lightColor.g * k,
                frame.lightColor.b * k);
    glUniform3f(p.Uniform("uAmbient"), frame.ambient.r, frame.ambient.g, frame.ambient.b);
    glUniform3fv(p.Uniform("uCameraPosition"), 1, &frame.cameraPosition.x);
    const FogSettings& fog = frame.fog;
    // 0 means no fog, so the modes are shifted up by one.
    glUniform1i(p.Uniform("uFogMode"), fog.enabled ? static_cast<int>(fog.mode) + 1 : 0);
    glUniform3f(p.Uniform("uFogColor"), fog.color.r, fog.color.g, fog.color.b);
    // Keeps the fog range from being zero or negative: start 10 with end 10 sends 10.001 as the
    // end.
    glUniform3f(p.Uniform("uFogParams"), fog.start, std::max(fog.end, fog.start + 0.001f),
                fog.density);
    // Unit 0 is selected first because TextureFor may bind and upload on whichever unit is active.
    // The test below must match the one in ProgramFor, which picks the textured variant.
    glActiveTexture(GL_TEXTURE0);
    if (material.mainTexture) {
        glBindTexture(GL_TEXTURE_2D, TextureFor(material.mainTexture.get()));
        glUniform1i(p.Uniform("uTexture"), 0);
    }

    glEnable(GL_DEPTH_TEST);
    if (material.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    ApplyBlend(material.blend);
}

// Returns the GPU copy of the mesh, creating or refilling it when the version differs. An
// up-to-date mesh returns early without binding anything, so the caller has to bind the vertex
// array itself.
GpuMesh& GLDevice::Upload(const Mesh& mesh) {
    GpuMesh& m = meshes_[mesh.resourceId()];
    if (m.vao && m.version == mesh.version()) return m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        VertexLayout();
        InstanceLayout(instanceBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    } else {
        glBindVertexArray(m.vao);
    }
    // InstanceLayout left the instance buffer bound, and a vertex array does not restore
    // GL_ARRAY_BUFFER. Without this bind the vertices could land in another buffer. The index
    // buffer comes with the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    m.version = mesh.version();
    m.indexCount = static_cast<GLsizei>(mesh.indices().size());
    return m;
}

// Returns a handle but binds the texture only when it uploads, so callers bind the result. Null
// gives the white texture, which lets a UI command without a texture use the same shader.
GLuint GLDevice::TextureFor(const Texture2D* texture) {
    if (!texture) return whiteTexture_;
    GpuTexture& t = textures_[texture->resourceId()];
    if (t.handle && t.version == texture->version()) return t.handle;
    if (!t.handle) glGenTextures(1, &t.handle);
    glBindTexture(GL_TEXTURE_2D, t.handle);
    // Alpha8 rows are not padded to four bytes, which the default alignment assumes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = texture->format() == TextureFormat::Alpha8;
    const GLenum internalFormat = alpha ? GL_R8 : GL_RGBA8, format = alpha ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), texture->width(),
                 texture->height(), 0, format, GL_UNSIGNED_BYTE, texture->pixels().data());
    const bool bilinear = texture->filterMode == FilterMode::Bilinear;
    if (bilinear) UploadMipmaps(*texture, internalFormat, format);
    // Filter and wrap modes are applied only during an upload, so changing them has no effect here
    // until version() changes too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.version = texture->version();
    return t.handle;
}

void GLDevice::DrawMeshInstanced(const Mesh& mesh, const Material& material,
                                 std::span<const InstanceData> instances, const FrameState& frame) {
    GLProgram& program = ProgramFor(material);
    if (instances.empty() || mesh.indices().empty() || !program.valid()) return;
    ApplyMaterial(program, material, frame);
    GpuMesh& m = Upload(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Allocating with null first lets the driver hand out fresh storage, so it need not wait for
    // earlier draws that still read the previous instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size_bytes()),
                    instances.data());
    // Needed even after Upload, which leaves the array unbound when the mesh was already current.
    glBindVertexArray(m.vao);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(instances.size());
    stats_.triangles += mesh.triangleCount() * static_cast<int>(instances.size());
}

// Uploads vertices and indices anew on each call and draws them once, with the same programs as
// instanced meshes.
void GLDevice::DrawDynamic(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                           const Material& material, const FrameState& frame) {
    GLProgram& program = ProgramFor(material);
    if (indices.empty() || !program.valid()) return;
    ApplyMaterial(program, material, frame);
    glBindVertexArray(dynamicVao_);
    // Instance attributes are not arrays here: identity model matrix, white tint.
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttrib4f(kInstanceLocation + i, i == 0, i == 1, i == 2, i == 3);
    }
    glVertexAttrib4f(kInstanceLocation + 4, 1, 1, 1, 1);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(indices.size() / 3);
}

// Draws the commands in order from one shared vertex and index upload, so later ones cover earlier
// ones. Indices count from the start of the whole vertex span, not per command.
void GLDevice::DrawUI(int width, int height, std::span<const UIVertex> vertices,
                      std::span<const uint32_t> indices, std::span<const UIDrawCommand> commands) {
    if (indices.empty() || commands.empty()) return;
    glViewport(0, 0, width, height);
    glUseProgram(uiProgram_.handle());
    glUniform2f(uiProgram_.Uniform("uScreenSize"), static_cast<float>(width),
                static_cast<float>(height));
    glUniform1i(uiProgram_.Uniform("uTexture"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UIDrawCommand& c : commands) {
        // An empty clip would show nothing, and glScissor rejects negative sizes and would keep
        // the previous command's box.
        if (c.indexCount == 0 || c.clip.width <= 0 || c.clip.height <= 0) continue;
        // GL counts y upwards from the bottom of the window, so clips must arrive in that form.
        glScissor(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
        // An Alpha8 texture is stored in the red channel alone; the flag tells the shader not to
        // read it as a colour.
        const bool mask = c.texture && c.texture->format() == TextureFormat::Alpha8;
        glUniform1i(uiProgram_.Uniform("uAlphaMask"), mask ? 1 : 0);
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(c.firstIndex * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(c.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Fills rgba with four bytes per pixel, bottom row first as GL delivers it. For a 2x2 read, the
// first 8 of the 16 bytes are the bottom row.
bool GLDevice::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

// Ids that were never drawn have no entry and are ignored. If a released mesh is drawn again,
// Upload builds it from the start.
void GLDevice::ReleaseMesh(uint64_t id) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
}

void GLDevice::ReleaseTexture(uint64_t id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.handle);
    textures_.erase(it);
}

}  // namespace

std::unique_ptr<RenderDevice> CreateGLDevice(ShaderDialect dialect) {
    auto device = std::make_unique<GLDevice>(dialect);
    // Returning here destroys the device, which frees whatever Init had already created.
    if (!device->Init()) return nullptr;
    return device;
}

}  // namespace engine::render::gl
