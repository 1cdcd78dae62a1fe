/*
 * Keeps the one current device behind a process-wide pointer and supplies the device that draws
 * nothing. SetDevice takes ownership, and given null it installs a null device, so Device() can
 * hand out a reference without a check. The null and counting devices are one class, told apart by
 * what Discards() answers. Both add to stats_, which BeginFrame resets, so the counts are per
 * frame.
 */
#include "engine/render/RenderDevice.h"

#include <atomic>

namespace engine::render {
namespace {

class NullDevice final : public RenderDevice {
public:
    explicit NullDevice(bool counting) : counting_(counting) {}
    std::string_view Name() const override { return "null"; }
    bool Discards() const override { return !counting_; }
    void SetViewport(int, int, int, int) override {}
    void Clear(const Color*, bool) override {}
    void DrawSky(const Material&, const FrameState&) override { ++stats_.drawCalls; }
    void DrawMeshInstanced(const Mesh& mesh, const Material&,
                           std::span<const InstanceData> instances, const FrameState&) override {
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(instances.size());
        // A mesh of 12 triangles drawn with 100 instances counts as one draw call and 1200
        // triangles.
        stats_.triangles += mesh.triangleCount() * static_cast<int>(instances.size());
    }
    void DrawDynamic(std::span<const Vertex>, std::span<const uint32_t> indices, const Material&,
                     const FrameState&) override {
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(indices.size() / 3);
    }
    void DrawUI(int, int, std::span<const UIVertex>, std::span<const uint32_t> indices,
                std::span<const UIDrawCommand> commands) override {
        stats_.drawCalls += static_cast<int>(commands.size());
        stats_.triangles += static_cast<int>(indices.size() / 3);
    }
    bool ReadPixels(int, int, std::vector<uint8_t>&) override { return false; }
    void ReleaseMesh(uint64_t) override {}
    void ReleaseTexture(uint64_t) override {}

private:
    bool counting_;
};

// Never destroyed at exit: meshes and textures held by other statics release through it, and a
// GL device must not outlive its context, so the owner uninstalls it with SetDevice(nullptr).
RenderDevice*& Current() {
    static RenderDevice* device = CreateNullDevice().release();
    return device;
}

}  // namespace

void RenderDevice::BeginFrame(int width, int height) {
    stats_ = {};
    width_ = width;
    height_ = height;
}

RenderDevice& Device() {
    return *Current();
}

void SetDevice(std::unique_ptr<RenderDevice> device) {
    // The old device is destroyed here, so references from earlier Device() calls must not be used
    // afterwards.
    delete Current();
    Current() = device ? device.release() : CreateNullDevice().release();
}

std::unique_ptr<RenderDevice> CreateNullDevice() {
    return std::make_unique<NullDevice>(false);
}

std::unique_ptr<RenderDevice> CreateCountingDevice() {
    return std::make_unique<NullDevice>(true);
}

uint64_t NextResourceId() {
    // Ids start at 1, and the atomic increment gives callers on different threads different
    // numbers.
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace engine::render
