/*
 * Checks what UIBatch hands to the device, without a GPU. The fixture installs a RecordingDevice
 * and begins an 800 × 600 batch; each test then queues shapes and calls End(), after which the
 * device holds the submitted vertices, indices and draw commands. A rectangle costs 4 vertices and
 * 6 indices, and neighbouring shapes share a command while their texture and clip stay the same.
 */
#include <gtest/gtest.h>

#include "engine/render/UIBatch.h"

namespace {

using namespace engine;
using namespace engine::render;

// Records what the batch submits.
class RecordingDevice final : public RenderDevice {
public:
    std::string_view Name() const override { return "recording"; }
    void SetViewport(int, int, int, int) override {}
    void Clear(const Color*, bool) override {}
    void DrawSky(const Material&, const FrameState&) override {}
    void DrawMeshInstanced(const Mesh&, const Material&, std::span<const InstanceData>,
                           const FrameState&) override {}
    void DrawDynamic(std::span<const Vertex>, std::span<const uint32_t>, const Material&,
                     const FrameState&) override {}
    void DrawUI(int, int, std::span<const UIVertex> v, std::span<const uint32_t> i,
                std::span<const UIDrawCommand> c) override {
        // The spans only borrow the caller's memory, so the contents are copied for checks made
        // after End(). assign() replaces what was there, which means that only the latest DrawUI
        // call is kept.
        vertices.assign(v.begin(), v.end());
        indices.assign(i.begin(), i.end());
        commands.assign(c.begin(), c.end());
    }
    bool ReadPixels(int, int, std::vector<uint8_t>&) override { return false; }
    void ReleaseMesh(uint64_t) override {}
    void ReleaseTexture(uint64_t) override {}

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;
};

class UIBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<RecordingDevice>();
        // Ownership moves to SetDevice on the next line, so the plain pointer is taken first. It
        // stays usable until TearDown replaces the device.
        device_ = device.get();
        SetDevice(std::move(device));
        batch_.Begin(800, 600);
    }
    void TearDown() override { SetDevice(nullptr); }

    RecordingDevice* device_ = nullptr;
    UIBatch batch_;
    Texture2D atlas_{4, 4, TextureFormat::Alpha8};
    Texture2D sprite_{2, 2};
};

TEST_F(UIBatchTest, QuadsShareADrawUntilTheTextureOrClipChanges) {
    batch_.DrawRect({0, 0, 10, 10}, Color::White());
    batch_.DrawRect({20, 0, 10, 10}, Color::White());
    batch_.DrawRect({40, 0, 10, 10}, Color::White(), &atlas_);
    batch_.DrawRect({60, 0, 10, 10}, Color::White(), &atlas_);
    batch_.PushClipRect({0, 0, 100, 100});
    batch_.DrawRect({80, 0, 10, 10}, Color::White(), &atlas_);
    batch_.PopClipRect();
    batch_.DrawRect({0, 50, 10, 10}, Color::White(), &sprite_);
    batch_.End();
    ASSERT_EQ(device_->commands.size(), 4u);
    // Two untextured quads make 12 indices and two atlas quads another 12. The clipped atlas quad
    // and the sprite quad get 6 each, and all six quads together make 24 vertices.
    const uint32_t counts[] = {12, 12, 6, 6};
    const Texture2D* textures[] = {nullptr, &atlas_, &atlas_, &sprite_};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(device_->commands[i].indexCount, counts[i]) << i;
        EXPECT_EQ(device_->commands[i].texture, textures[i]) << i;
    }
    EXPECT_EQ(device_->commands[2].clip.width, 100);
    // The pop brings back the full screen clip, which is 800 wide.
    EXPECT_EQ(device_->commands[3].clip.width, 800);
    EXPECT_EQ(device_->vertices.size(), 24u);
}

TEST_F(UIBatchTest, NestedClipsIntersectAndAnEmptyClipDrawsNothing) {
    // The first two clips overlap in x from 250 to 300 and in y from 100 to 150, which gives the
    // 50 × 50 clip checked below. The third lies wholly outside that, so the second rectangle adds
    // no command.
    batch_.PushClipRect({100, 100, 200, 200});
    batch_.PushClipRect({250, 50, 200, 100});
    batch_.DrawRect({0, 0, 800, 600}, Color::White());
    batch_.PushClipRect({600, 600, 10, 10});
    batch_.DrawRect({0, 0, 800, 600}, Color::White());
    batch_.End();
    ASSERT_EQ(device_->commands.size(), 1u);
    const ScissorRect& clip = device_->commands[0].clip;
    EXPECT_EQ(clip.x, 250);
    EXPECT_EQ(clip.y, 100);
    EXPECT_EQ(clip.width, 50);
    EXPECT_EQ(clip.height, 50);
}

TEST_F(UIBatchTest, RectCornersUvsAndRoundingInTheQuadsOwnFrame) {
    batch_.DrawRect({10, 20, 100, 40}, Color{1, 0, 0, 0.5f}, &sprite_, {0.5f, 0, 0.5f, 1}, 50);
    batch_.End();
    ASSERT_EQ(device_->vertices.size(), 4u);
    // Vertex 2 is the corner at x 10 + 100 and y 20 + 40. The uv rectangle is given as origin and
    // size, so its far corner is (0.5 + 0.5, 0 + 1). local is measured from the middle of the quad
    // and therefore equals halfSize here.
    const UIVertex& topRight = device_->vertices[2];
    EXPECT_EQ(topRight.position, (Vector2{110, 60}));
    EXPECT_EQ(topRight.uv, (Vector2{1, 1}));
    EXPECT_EQ(topRight.local, (Vector2{50, 20}));
    EXPECT_EQ(topRight.halfSize, (Vector2{50, 20}));
    // The requested 50 is cut to half of the 40 high side.
    EXPECT_FLOAT_EQ(topRight.radius, 20);  // no more than half the short side
    EXPECT_FLOAT_EQ(device_->vertices[0].color.a, 0.5f);
}

TEST_F(UIBatchTest, TrianglesKeepTheirOwnIndicesAfterEarlierQuads) {
    batch_.DrawRect({0, 0, 10, 10}, Color::White());
    const UIVertex fan[] = {{{0, 0}, {0, 0}, Color::White(), {}, {}, 0},
                            {{5, 0}, {1, 0}, Color::White(), {}, {}, 0},
                            {{0, 5}, {0, 1}, Color::White(), {}, {}, 0}};
    const uint32_t indices[] = {0, 1, 2};
    batch_.DrawTriangles(fan, indices);
    batch_.End();
    ASSERT_EQ(device_->indices.size(), 9u);
    // The quad already holds vertices 0 to 3 and index slots 0 to 5. The triangle's indices 0, 1,
    // 2 are therefore shifted by 4 and stored as 4, 5, 6 in slots 6 to 8; unshifted they would
    // point into the quad.
    EXPECT_EQ(device_->indices[6], 4u);
    EXPECT_EQ(device_->indices[8], 6u);
    // The triangle has the same clip as the quad and no texture either, so both fit in one
    // command.
    EXPECT_EQ(device_->commands.size(), 1u);
}

}  // namespace
