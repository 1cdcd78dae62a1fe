#pragma once
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine::render {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    Color color{0.7f, 0.78f, 0.85f};
    float start = 50;
    float end = 400;
    float density = 0.01f;
};

// Everything a pass needs besides the geometry: one camera and the scene's light, ambient and fog.
struct FrameState {
    Matrix4x4 view{1};
    Matrix4x4 projection{1};
    Matrix4x4 viewProjection{1};
    Vector3 cameraPosition{0};
    Vector3 lightDirection{0, -1, 0};  // the way the light travels
    Color lightColor = Color::White();
    float lightIntensity = 1;
    Color ambient{0.35f, 0.38f, 0.42f};
    FogSettings fog;
};

struct InstanceData {
    Matrix4x4 model{1};
    Color color = Color::White();
};

// Screen-space vertex of the 2D path. `local` is the position relative to the quad's centre and
// `halfSize` its half extent, both in pixels; the shader rounds corners of `radius` pixels.
struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
    Vector2 local;
    Vector2 halfSize;
    float radius = 0;
};

struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct UIDrawCommand {
    const Texture2D* texture = nullptr;
    ScissorRect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;
};

// The drawing backend. The GL one draws; the counting one only counts, so tests of the scene
// walk run without a window; the null one of headless runs takes nothing at all.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual std::string_view Name() const = 0;
    // Nothing handed to this device is ever seen: the scene and the UI build no draws for it.
    virtual bool Discards() const { return false; }

    virtual void BeginFrame(int width, int height);
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void Clear(const Color* color, bool depth) = 0;
    virtual void DrawSky(const Material& sky, const FrameState& frame) = 0;
    virtual void DrawMeshInstanced(const Mesh& mesh, const Material& material,
                                   std::span<const InstanceData> instances,
                                   const FrameState& frame) = 0;
    // World-space geometry rebuilt every frame: lines, trails, particles.
    virtual void DrawDynamic(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                             const Material& material, const FrameState& frame) = 0;
    virtual void DrawUI(int width, int height, std::span<const UIVertex> vertices,
                        std::span<const uint32_t> indices,
                        std::span<const UIDrawCommand> commands) = 0;
    // RGBA rows from the bottom of the current frame; false when the backend holds no pixels.
    virtual bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) = 0;

    virtual void ReleaseMesh(uint64_t id) = 0;
    virtual void ReleaseTexture(uint64_t id) = 0;

    const RenderStats& stats() const { return stats_; }
    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }

protected:
    RenderStats stats_;
    int width_ = 0;
    int height_ = 0;
};

// The device every draw goes through; a null device until another is installed.
RenderDevice& Device();
void SetDevice(std::unique_ptr<RenderDevice> device);
std::unique_ptr<RenderDevice> CreateNullDevice();
// Holds no pixels, like the null device, but takes the draws and counts them in its stats.
std::unique_ptr<RenderDevice> CreateCountingDevice();
uint64_t NextResourceId();

}  // namespace engine::render
