/*
 * Checks the text preparation of shader sources, then draws with real GL contexts and reads the
 * pixels back. GLContextTest runs each of its tests once per dialect, with the bool parameter
 * choosing both the kind of context and the matching ShaderDialect. The drawing tests follow one
 * path: create a device, install it with SetDevice, begin a 64 × 64 frame, clear, draw, then
 * ReadPixels into an RGBA buffer. Pixel (x, y) starts at byte (y * 64 + x) * 4, with row 0 at the
 * bottom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/window/Window.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UIBatch.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/ShaderSource.h"
#include "engine/render/gl/Shaders.h"

namespace {

using namespace engine;
using namespace engine::render;
using namespace engine::render::gl;

constexpr const char* kSource = "#version 330 core\nin vec2 uv;\nvoid main() {}\n";

TEST(ShaderSourceTest, DialectsGetTheirVersionLinePrecisionsAndDefines) {
    struct Case {
        ShaderDialect dialect;
        ShaderStage stage;
        const char* expected;
    };
    // GLSL wants #version ahead of everything else, so the precisions and defines go in right
    // after it. Only the ES dialect gets precision lines, and sampler2D only in the fragment
    // stage. The newline-separated "LIT\nFOG" becomes one #define per name, in the same order.
    const Case cases[] = {
        {ShaderDialect::Desktop330, ShaderStage::Fragment,
         "#version 330 core\n#define LIT\n#define FOG\nin vec2 uv;\nvoid main() {}\n"},
        {ShaderDialect::ES300, ShaderStage::Vertex,
         "#version 300 es\nprecision highp float;\nprecision highp int;\n#define LIT\n"
         "#define FOG\nin vec2 uv;\nvoid main() {}\n"},
        {ShaderDialect::ES300, ShaderStage::Fragment,
         "#version 300 es\nprecision highp float;\nprecision highp int;\n"
         "precision mediump sampler2D;\n#define LIT\n#define FOG\nin vec2 uv;\nvoid main() {}\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrepareShaderSource(kSource, c.dialect, c.stage, "LIT\nFOG"), c.expected);
    }
}

// A real context for each dialect; GLES is what the phone build runs.
class GLContextTest : public ::testing::TestWithParam<bool> {
protected:
    // The window supplies the GL context, so it has to be open before a test calls CreateGLDevice.
    void SetUp() override {
        window_ =
            platform::Window::Open({.width = 64, .height = 64, .vsync = false, .gles = GetParam()});
        ASSERT_TRUE(window_);
    }
    // gtest runs TearDown before the fixture's members are destroyed, so the device is dropped
    // while window_ and its context still exist.
    void TearDown() override { SetDevice(nullptr); }

    ShaderDialect dialect() const {
        return GetParam() ? ShaderDialect::ES300 : ShaderDialect::Desktop330;
    }

    std::unique_ptr<platform::Window> window_;
};

TEST_P(GLContextTest, EveryProgramBuildsAndDraws) {
    auto device = CreateGLDevice(dialect());
    ASSERT_TRUE(device);
    SetDevice(std::move(device));
    RenderDevice& d = Device();
    d.BeginFrame(64, 64);
    const Color clear{0, 0, 0, 1};
    d.Clear(&clear, true);
    FrameState frame;
    frame.fog.enabled = true;
    d.DrawSky(RenderSettings::DefaultSkybox(), frame);
    const auto box = BuildBox({{1.5f, 1.5f, 1.5f}});
    InstanceData instance;
    instance.model[3] = Vector4{0, 0, 0.5f, 1};
    instance.color = Color{1, 0, 0};
    // The sky and these three kinds put four programs to work in one frame. The box is red, so the
    // centre has to end up red whichever kind drew last.
    for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Particle}) {
        d.DrawMeshInstanced(*box, Material(kind), std::span(&instance, 1), frame);
    }
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(d.ReadPixels(64, 64, pixels));
    const uint8_t* centre = &pixels[(32 * 64 + 32) * 4];
    EXPECT_GT(centre[0], 150);
    EXPECT_LT(centre[2], 80);
    // Row 63 is the top row, so this is the top left pixel, which the box leaves uncovered.
    const uint8_t* corner = &pixels[(63 * 64 + 0) * 4];
    EXPECT_GT(corner[2], corner[0]);  // sky
}

TEST_P(GLContextTest, CompileErrorsNameTheStageAndTheProgram) {
    LogCapture log;
    // The vertex half is the real UI shader, so only the fragment half, with its undeclared name,
    // can cause the failure that the log has to describe.
    const std::string vs = PrepareShaderSource(shaders::kUIVertex, dialect(), ShaderStage::Vertex);
    const std::string broken = PrepareShaderSource("#version 330 core\nvoid main() { nope; }\n",
                                                   dialect(), ShaderStage::Fragment);
    GLProgram program("brokenui", vs, broken);
    EXPECT_FALSE(program.valid());
    EXPECT_TRUE(log.Contains("Fragment shader of brokenui failed to compile"));
}

TEST_P(GLContextTest, UIRoundsCornersAndTintsCoverageMasks) {
    SetDevice(CreateGLDevice(dialect()));
    RenderDevice& d = Device();
    d.BeginFrame(64, 64);
    const Color black{0, 0, 0, 1};
    d.Clear(&black, true);
    Texture2D mask(2, 1, TextureFormat::Alpha8);
    // Point filtering keeps the step between the two texels hard, so a sample sees a coverage of
    // exactly 0 or 1 and no blend.
    mask.filterMode = FilterMode::Point;
    mask.SetPixel(0, 0, {1, 1, 1, 0});
    mask.SetPixel(1, 0, {1, 1, 1, 1});
    mask.Apply();
    UIBatch batch;
    batch.Begin(64, 64);
    // The centre of the corner's arc is at (12, 12). Pixel (1, 1) has its middle at (1.5, 1.5),
    // about 14.8 away and so outside the radius of 12, while (16, 1) lies past the arc on the
    // straight edge.
    batch.DrawRect({0, 0, 32, 32}, Color{0, 1, 0, 1}, nullptr, {0, 0, 1, 1}, 12);
    // The mask is stretched over x 32 to 64, so each texel covers 16 pixels: x = 40 falls in the
    // empty one and x = 56 in the full one.
    batch.DrawRect({32, 32, 32, 32}, Color{1, 0, 1, 1}, &mask);
    batch.End();
    std::vector<uint8_t> px;
    ASSERT_TRUE(d.ReadPixels(64, 64, px));
    const auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 64 + x) * 4]; };
    EXPECT_GT(at(16, 16)[1], 240);  // inside the rounded rect
    EXPECT_LT(at(1, 1)[1], 20);     // cut off by the corner
    EXPECT_GT(at(16, 1)[1], 240);   // the straight edge is kept
    EXPECT_LT(at(40, 48)[0], 20);   // coverage 0: nothing drawn
    EXPECT_GT(at(56, 48)[0], 240);  // coverage 1: the tint
    EXPECT_LT(at(56, 48)[1], 20);
}

TEST_P(GLContextTest, MaterialTexturesSampleWithTheirOffset) {
    SetDevice(CreateGLDevice(dialect()));
    RenderDevice& d = Device();
    d.BeginFrame(64, 64);
    d.Clear(nullptr, true);
    auto texture = std::make_shared<Texture2D>(2, 1);
    texture->filterMode = FilterMode::Point;
    texture->wrapMode = WrapMode::Repeat;
    texture->SetPixel(0, 0, {1, 0, 0, 1});
    texture->SetPixel(1, 0, {0, 0, 1, 1});
    Material material(ShaderKind::Unlit);
    material.fog = false;
    material.mainTexture = texture;
    const auto plane = BuildPlane({.size = {2, 2}});
    InstanceData facing;  // the plane turned to face the camera, filling the screen
    facing.model = glm::mat4_cast(math::Euler(-90, 0, 0));
    facing.model[3] = Vector4{0, 0, 0.5f, 1};
    FrameState frame;
    // The view is 2 units wide and high like the plane, which therefore fills all 64 × 64 pixels.
    // Its depth of 0.5 lies within the range 0 to 2.
    frame.viewProjection = glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 2.0f);
    std::vector<uint8_t> px;
    // The address is worked out on each call, because ReadPixels may resize px and move its
    // storage.
    const auto left = [&] { return &px[(32 * 64 + 8) * 4]; };
    d.DrawMeshInstanced(*plane, material, std::span(&facing, 1), frame);
    ASSERT_TRUE(d.ReadPixels(64, 64, px));
    EXPECT_GT(left()[0], 200);
    // Column 8 samples u at about 8.5 / 64 = 0.13, in the red texel. Adding 0.5 gives 0.63, in the
    // blue one.
    material.mainTextureOffset = {0.5f, 0};
    // There is no clear in between, so this draw has to replace the first one at the very same
    // depth.
    d.DrawMeshInstanced(*plane, material, std::span(&facing, 1), frame);
    ASSERT_TRUE(d.ReadPixels(64, 64, px));
    EXPECT_GT(left()[2], 200);
    EXPECT_LT(left()[0], 50);
}

TEST_P(GLContextTest, FogModesBlendByDistance) {
    SetDevice(CreateGLDevice(dialect()));
    RenderDevice& d = Device();
    const auto plane = BuildPlane({.size = {2, 2}});
    InstanceData facing;
    facing.model = glm::mat4_cast(math::Euler(-90, 0, 0));
    facing.model[3] = Vector4{0, 0, 0.5f, 1};
    Material white(ShaderKind::Unlit);
    struct Case {
        FogMode mode;
        float start, end, density;
        float expected;  // share of the surface colour left at 10 m
    };
    // At a distance of 10 the shares are (20 - 10) / (20 - 0) = 0.5 for linear fog, exp(-0.1 * 10)
    // ≈ 0.37 for exponential, and exp(-(0.05 * 10)²) ≈ 0.78 for squared.
    const Case cases[] = {{FogMode::Linear, 0, 20, 0, 0.5f},
                          {FogMode::Exponential, 0, 0, 0.1f, std::exp(-1.0f)},
                          {FogMode::ExponentialSquared, 0, 0, 0.05f, std::exp(-0.25f)}};
    for (const Case& c : cases) {
        FrameState frame;
        // The projection does not depend on cameraPosition, so moving the camera back changes the
        // fog distance but not where the plane lands on screen.
        frame.viewProjection = glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 2.0f);
        frame.cameraPosition = {0, 0, -9.5f};  // 10 m from the plane's centre
        // With a white surface and black fog, a channel divided by 255 is directly the share of
        // surface colour that is left.
        frame.fog = {true, c.mode, Color::Black(), c.start, c.end, c.density};
        d.BeginFrame(64, 64);
        d.Clear(nullptr, true);
        d.DrawMeshInstanced(*plane, white, std::span(&facing, 1), frame);
        std::vector<uint8_t> px;
        ASSERT_TRUE(d.ReadPixels(64, 64, px));
        EXPECT_NEAR(px[(32 * 64 + 32) * 4] / 255.0f, c.expected, 0.03f) << static_cast<int>(c.mode);
    }
}

// The second argument turns the bool into a readable suffix for the test names.
INSTANTIATE_TEST_SUITE_P(Dialects, GLContextTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES300" : "GL330"; });

}  // namespace
