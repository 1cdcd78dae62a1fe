/*
 * Checks the geometry that UI images turn into by installing a render device that records what the
 * UI submits. The fixture loads a scene with one image; the drawing tests change that image or the
 * device, step the world for a frame and compare the recorded vertices with screen positions
 * worked out by hand. Positions are in pixels with y growing upwards, so a quad's vertex 0 is its
 * bottom-left corner and vertex 2 its top-right. The last test reads components loaded from a
 * scene file instead of the recording.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;
using engine::render::UIVertex;

namespace {

// Keeps what the UI batch submits.
class RecordingDevice final : public render::RenderDevice {
public:
    std::string_view Name() const override { return "recording"; }
    // Backed by a field, so a test can switch the device to discarding after it has been
    // installed.
    bool Discards() const override { return discards; }
    void SetViewport(int, int, int, int) override {}
    void Clear(const Color*, bool) override {}
    void DrawSky(const render::Material&, const render::FrameState&) override {}
    void DrawMeshInstanced(const render::Mesh&, const render::Material&,
                           std::span<const render::InstanceData>,
                           const render::FrameState&) override {}
    void DrawDynamic(std::span<const render::Vertex>, std::span<const uint32_t>,
                     const render::Material&, const render::FrameState&) override {}
    void DrawUI(int, int, std::span<const UIVertex> v, std::span<const uint32_t> i,
                std::span<const render::UIDrawCommand> c) override {
        // Vertices are appended, while indices and commands are replaced by each call. The indices
        // therefore fit the stored vertices only when the frame makes one call and Draw() has
        // emptied the vertices before it.
        vertices.insert(vertices.end(), v.begin(), v.end());
        indices.assign(i.begin(), i.end());
        commands.assign(c.begin(), c.end());
    }
    bool ReadPixels(int, int, std::vector<uint8_t>&) override { return false; }
    void ReleaseMesh(uint64_t) override {}
    void ReleaseTexture(uint64_t) override {}

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<render::UIDrawCommand> commands;
    bool discards = false;
};

// One 200×100 image at the centre of an 800×600 screen: 300..500 by 250..350.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
    {"name": "Picture", "rect": true, "transform": {"sizeDelta": [200, 100]},
     "components": [{"type": "Image"}]}]}]})";

class GraphicsTest : public ui_testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // A fatal failure here keeps the test body from running, so no test meets the null device_
        // or image.
        ASSERT_TRUE(Load(kScene));
        auto device = std::make_unique<RecordingDevice>();
        // The raw pointer is taken before the move, because ownership goes to SetDevice and the
        // local pointer is null afterwards.
        device_ = device.get();
        render::SetDevice(std::move(device));
        image = At<Image>("Canvas/Picture");
        texture = std::make_shared<render::Texture2D>(64, 32);
    }
    // Gives up the recording device, so device_ must not be used from here on.
    void TearDown() override { render::SetDevice(nullptr); }

    // Draws one frame; the recorded vertices are that frame's.
    void Draw() {
        // Only the vertices are cleared. If a frame submits nothing, the indices of the frame
        // before remain, so tests for an empty frame look at the vertices and not at
        // CoveredArea().
        device_->vertices.clear();
        world.Step();
    }
    // Screen area covered by the recorded triangles.
    float CoveredArea() const {
        float area = 0;
        // Writing i + 2 on the left keeps the unsigned size from wrapping below zero when there
        // are no indices.
        for (size_t i = 0; i + 2 < device_->indices.size(); i += 3) {
            const Vector2 a = device_->vertices[device_->indices[i]].position;
            const Vector2 b = device_->vertices[device_->indices[i + 1]].position;
            const Vector2 c = device_->vertices[device_->indices[i + 2]].position;
            // Half the cross product of two edges is the triangle's area, and fabs makes the
            // winding irrelevant. Overlapping triangles count twice, so the sum also shows up a
            // fill that covers some part more than once. The full 200×100 image as two triangles
            // gives 10000 + 10000 = 20000.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return area;
    }

    RecordingDevice* device_ = nullptr;
    Image* image = nullptr;
    std::shared_ptr<render::Texture2D> texture;
};

}  // namespace

TEST_F(GraphicsTest, RadialFillsCoverTheirShareOfTheRectangle) {
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    // Each eighth of a turn reaches the next corner or edge middle, so whole eighths cover
    // exactly their share whatever the rectangle's proportions.
    for (int origin = 0; origin < 4; ++origin)
        for (const bool clockwise : {true, false})
            for (const float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.875f, 1.0f}) {
                image->fillOrigin = origin;
                image->fillClockwise = clockwise;
                image->fillAmount = amount;
                Draw();
                // For example 0.375 of the 20000 square pixels is 7500, whichever origin and
                // direction are used. The tolerance of one square pixel absorbs float rounding in
                // the corner positions.
                EXPECT_NEAR(CoveredArea(), 200 * 100 * amount, 1)
                    << "origin " << origin << (clockwise ? " clockwise " : " anticlockwise ")
                    << amount;
            }
    // An amount of zero must submit no vertices at all, not triangles without area.
    image->fillAmount = 0;
    Draw();
    EXPECT_TRUE(device_->vertices.empty());
}

TEST_F(GraphicsTest, ARadialSweepStartsAtItsOriginAndTurnsItsWay) {
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    image->fillOrigin = 2;  // top
    image->fillAmount = 0.1f;
    Draw();
    // Clockwise from twelve o'clock by 36 degrees, measured in the rectangle's proportions:
    // the hand ends on the top edge at tan 36° of the half width right of the middle.
    const auto has = [&](Vector2 p) {
        // The lambda reads the recording at the time of the call, so the same check serves the
        // second frame below.
        return std::any_of(device_->vertices.begin(), device_->vertices.end(),
                           [&](const UIVertex& v) { return glm::length(v.position - p) < 0.01f; });
    };
    EXPECT_TRUE(has({400, 350}));
    // The half width is 100 and tan 36° is about 0.727, so the hand ends near x = 472.7. Below 45
    // degrees it is still on the top edge, hence y = 350.
    EXPECT_TRUE(has({400 + std::tan(36 * math::Deg2Rad) * 100, 350}));
    // Turning the other way mirrors the end point about the middle, to about x = 327.3.
    image->fillClockwise = false;
    Draw();
    EXPECT_TRUE(has({400 - std::tan(36 * math::Deg2Rad) * 100, 350}));
}

TEST_F(GraphicsTest, BarFillsGrowFromTheirOriginEdge) {
    image->sprite = Sprite::Create(texture);
    image->type = Image::Type::Filled;
    image->fillAmount = 0.25f;
    struct Case {
        Image::FillMethod method;
        int origin;
        Vector2 bottomLeft, topRight, uvBottomLeft;
    };
    // A quarter of the 200 wide image is 50 pixels, and of the 100 high one 25. Origin 0 grows
    // from the left or bottom edge and origin 1 from the right or top. The texture is cropped and
    // not squeezed: a bar starting at x = 450 is three quarters across, so its u starts at 0.75.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, {300, 250}, {350, 350}, {0, 0}},
        {Image::FillMethod::Horizontal, 1, {450, 250}, {500, 350}, {0.75f, 0}},
        {Image::FillMethod::Vertical, 0, {300, 250}, {500, 275}, {0, 0}},
        {Image::FillMethod::Vertical, 1, {300, 325}, {500, 350}, {0, 0.75f}},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        Draw();
        // A straight fill is a single quad. Its size is asserted first because the next lines
        // index into it.
        ASSERT_EQ(device_->vertices.size(), 4u);
        EXPECT_EQ(device_->vertices[0].position, c.bottomLeft);
        EXPECT_EQ(device_->vertices[2].position, c.topRight);
        EXPECT_EQ(device_->vertices[0].uv, c.uvBottomLeft);
    }
}

TEST_F(GraphicsTest, SlicedImagesKeepTheirBordersAndStretchTheMiddle) {
    // The borders are 10 texels at the left and right and 8 at the bottom and top of the 64×32
    // texture.
    image->sprite = Sprite::Create(texture, {0, 0, 64, 32}, {0.5f, 0.5f}, 100, {10, 8, 10, 8});
    image->type = Image::Type::Sliced;
    Draw();
    // Three columns by three rows make nine cells, and each has four vertices of its own.
    ASSERT_EQ(device_->vertices.size(), 9u * 4);
    const UIVertex* corner = &device_->vertices[0];  // bottom-left cell
    EXPECT_EQ(corner[2].position, (Vector2{310, 258}));
    EXPECT_EQ(corner[2].uv, (Vector2{10.0f / 64, 8.0f / 32}));
    // Four cells come before the middle one. It spans what the borders leave: 300 + 10 to 500 - 10
    // across and 250 + 8 to 350 - 8 up.
    const UIVertex* middle = &device_->vertices[4 * 4];
    EXPECT_EQ(middle[0].position, (Vector2{310, 258}));
    EXPECT_EQ(middle[2].position, (Vector2{490, 342}));
    // Without the centre only the eight border cells remain.
    image->fillCenter = false;
    Draw();
    EXPECT_EQ(device_->vertices.size(), 8u * 4);
}

TEST_F(GraphicsTest, PreservedAspectFitsTheSpriteInsideTheRectangle) {
    image->sprite = Sprite::Create(texture, {0, 0, 32, 32});  // square
    image->preserveAspect = true;
    Draw();
    ASSERT_EQ(device_->vertices.size(), 4u);
    // A square in a 200×100 rectangle is limited by the height, so it becomes 100×100 and is
    // centred: x runs from 350 to 450.
    EXPECT_EQ(device_->vertices[0].position, (Vector2{350, 250}));
    EXPECT_EQ(device_->vertices[2].position, (Vector2{450, 350}));
    // The sprite takes 32 of the texture's 64 columns and all of its 32 rows, so its uv ends at
    // (0.5, 1).
    EXPECT_EQ(device_->vertices[2].uv, (Vector2{0.5f, 1}));
}

TEST_F(GraphicsTest, HiddenAndTransparentGraphicsDrawNothing) {
    image->color.a = 0;
    Draw();
    EXPECT_TRUE(device_->vertices.empty());
    // The alpha is put back first, so that the disabled component alone accounts for the second
    // empty frame.
    image->color.a = 1;
    image->SetEnabled(false);
    Draw();
    EXPECT_TRUE(device_->vertices.empty());
    EXPECT_EQ(world.engine().GetModule<UIModule>()->drawnGraphics(), 0);
}

TEST_F(GraphicsTest, ADeviceThatDiscardsGetsNoDrawsButTheLayoutStillFitsTheScreen) {
    device_->discards = true;
    Screen::SetSize(400, 300);
    Draw();
    EXPECT_TRUE(device_->vertices.empty());
    EXPECT_EQ(world.engine().GetModule<UIModule>()->drawnGraphics(), 0);
    // Taps land on the layout: it follows the screen headless too.
    EXPECT_EQ(Vector2(Rect("Canvas/Picture").worldCorners()[0]), (Vector2{100, 100}));
}

TEST_F(GraphicsTest, SpritesAndRawTexturesAreAuthoredInSceneFiles) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot_ui_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "textures");
    const std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    ASSERT_TRUE(render::WritePng(dir / "textures/panel.png", 64, 32, pixels));
    // The root has to be known before the scene loads, because the scene names its textures
    // relative to it.
    Resources::AddRoot(dir);
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "rect": true, "components": [{"type": "Image", "imageType": "Sliced",
          "sprite": {"texture": "textures/panel.png", "rect": [0, 0, 32, 32],
                     "border": [4, 4, 4, 4]}}]},
        {"name": "Icon", "rect": true, "components": [{"type": "Image",
          "sprite": "textures/panel.png"}]},
        {"name": "Photo", "rect": true, "components": [{"type": "RawImage",
          "texture": "textures/panel.png", "uvRect": [0.5, 0, 0.5, 1]}]},
        {"name": "Broken", "rect": true, "components": [{"type": "Image",
          "sprite": {"rect": [0, 0, 1, 1]}}]}]}]})"));
    // The checks below only read loaded objects and the log, so the files can go now.
    std::filesystem::remove_all(dir);
    const Image* panel = At<Image>("Canvas/Panel");
    ASSERT_NE(panel->sprite, nullptr);
    EXPECT_EQ(panel->sprite->border(), Vector4(4));
    // The sprite's rectangle is 32 of 64 texels wide, which is 0.5 in uv.
    EXPECT_EQ(panel->sprite->uv().width, 0.5f);
    // A sprite given as a plain string takes the whole texture, 64 wide.
    EXPECT_EQ(At<Image>("Canvas/Icon")->sprite->rect().width, 64);
    EXPECT_EQ(At<RawImage>("Canvas/Photo")->uvRect.x, 0.5f);
    // Naming the same file from an Image and from a RawImage must yield one shared texture, not
    // two copies.
    EXPECT_EQ(At<RawImage>("Canvas/Photo")->texture, panel->sprite->texture());
    // A sprite without a texture does not fail the load; it is reported with the object's path and
    // the property's name.
    EXPECT_TRUE(world.log().Contains("Canvas/Broken: Image.sprite: a sprite needs a texture path"));
}
