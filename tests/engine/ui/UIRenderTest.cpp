// The UI drawn by the GL backend offscreen, checked at the pixels where the layout puts things.
// Set LONGSHOT_RENDER_OUT to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Screen.h"
#include "engine/platform/window/WindowModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "tests/support/TestWorld.h"
#include "tests/support/render/Picture.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Vector2i {
    int x = 0, y = 0;
};

using testing_support::Difference;
using testing_support::Picture;

const Color kBackground{0, 0, 0};
const Color kPanel{0.93f, 0.94f, 0.96f};
const Color kButton{0.18f, 0.72f, 0.36f};
const Color kFill{1.0f, 0.55f, 0.1f};

// On a 640×360 screen with no camera (black): a 400×260 panel at the centre (120..520 by
// 50..310) holding a title text across its top, a 200×64 rounded button at its bottom
// (220..420 by 70..134) and a 60×60 radial fill on its left (150..210 by 150..210), a third
// full from the top, clockwise.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "rect": true, "transform": {"sizeDelta": [400, 260]},
     "components": [{"type": "Image", "color": [0.93, 0.94, 0.96], "cornerRadius": 20}],
     "children": [
      {"name": "Title", "rect": true, "transform": {"anchorMin": [0, 1], "anchorMax": [1, 1],
        "pivot": [0.5, 1], "sizeDelta": [-40, 70], "anchoredPosition": [0, -16]},
       "components": [{"type": "Text", "text": "Longshot", "fontSize": 44, "fontStyle": "Bold",
         "alignment": "MiddleCenter", "color": [0.1, 0.14, 0.2]}]},
      {"name": "Button", "rect": true, "transform": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
        "pivot": [0.5, 0], "sizeDelta": [200, 64], "anchoredPosition": [0, 20]},
       "components": [{"type": "Image", "color": [0.18, 0.72, 0.36], "cornerRadius": 24},
                      {"type": "Button"}]},
      {"name": "Ring", "rect": true, "transform": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
        "pivot": [0, 0.5], "sizeDelta": [60, 60], "anchoredPosition": [30, 0]},
       "components": [{"type": "Image", "color": [1, 0.55, 0.1], "imageType": "Filled",
         "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.3333}]}]}]}]})";

class UIRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto window = platform::Window::Open({.width = 640, .height = 360, .vsync = false});
        ASSERT_TRUE(window) << "no offscreen GL window";
        ASSERT_TRUE(platform::WindowModule::InstallRenderer(*window));
        world_.engine().AddModule<render::RenderModule>();
        world_.engine().AddModule<UIModule>();
        world_.engine().AddModule<platform::WindowModule>(std::move(window));
        ASSERT_TRUE(world_.LoadSceneJson(kScene));
        world_.Step();
    }

    Picture Shoot(const std::string& name) {
        return testing_support::Shoot(
            world_, testing_support::RenderOutputFolder("longshot-ui-render-tests") / name);
    }
    // Pixels in [x0, x1) × [y0, y1) that differ from `from` by more than a little.
    static int CountDifferent(const Picture& p, int x0, int y0, int x1, int y1, const Color& from) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Difference(p.At(x, y), from) > 0.1f;
        return n;
    }
    GameObject* Find(const char* path) { return world_.engine().activeScene().FindPath(path); }

    testing_support::TestWorld world_;
};

}  // namespace

TEST_F(UIRenderTest, PanelButtonAndFillDrawInsideTheirRectanglesOnly) {
    const Picture p = Shoot("ui-panel.png");
    ASSERT_EQ(p.width, 640);
    EXPECT_LT(Difference(p.At(5, 5), kBackground), 0.02f);
    EXPECT_LT(Difference(p.At(125, 55), kBackground), 0.1f);  // the panel's corner is round
    EXPECT_LT(Difference(p.At(160, 160), kPanel), 0.02f);
    EXPECT_EQ(CountDifferent(p, 0, 0, 640, 48, kBackground), 0);  // nothing below the panel
    EXPECT_EQ(CountDifferent(p, 0, 312, 640, 360, kBackground), 0);
    EXPECT_LT(Difference(p.At(320, 102), kButton), 0.02f);
    EXPECT_LT(Difference(p.At(222, 72), kPanel), 0.1f);  // the button's corner shows the panel
    // Radial fill from the top, clockwise: the upper right part is filled, the left is not.
    EXPECT_LT(Difference(p.At(200, 200), kFill), 0.05f);
    EXPECT_LT(Difference(p.At(160, 190), kPanel), 0.05f);
    EXPECT_LT(Difference(p.At(180, 155), kPanel), 0.05f);
}

TEST_F(UIRenderTest, TextDrawsAntiAliasedLettersInItsRectangle) {
    const Picture p = Shoot("ui-text.png");
    const int letters = CountDifferent(p, 140, 224, 500, 294, kPanel);
    EXPECT_GT(letters, 1500);  // a 44-unit bold word
    // Edges of letters blend: some pixels are between the panel and the ink.
    int partial = 0;
    for (int y = 224; y < 294; ++y)
        for (int x = 140; x < 500; ++x) {
            const float d = Difference(p.At(x, y), kPanel);
            partial += d > 0.15f && d < 0.6f;
        }
    EXPECT_GT(partial, 100);
    // Centred: about as much ink left of the middle as right of it.
    const int left = CountDifferent(p, 140, 224, 320, 294, kPanel);
    EXPECT_NEAR(left, letters / 2, letters / 8);
    EXPECT_EQ(CountDifferent(p, 230, 140, 500, 220, kPanel), 0);  // nothing between text and button
}

TEST_F(UIRenderTest, GroupAlphaAndTintBlendWithWhatIsBelow) {
    Find("Canvas/Panel/Button")->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const Picture p = Shoot("ui-alpha.png");
    const Color half = Lerp(kPanel, kButton, 0.5f);
    EXPECT_LT(Difference(p.At(320, 102), half), 0.03f);
    Find("Canvas")->GetComponent<Canvas>()->SetEnabled(false);
    const Picture none = Shoot("ui-disabled.png");
    EXPECT_EQ(CountDifferent(none, 0, 0, 640, 360, kBackground), 0);
}

namespace {

// The showcase scene with its UI panel on the left, on a 640×360 screen (canvas scale 0.5).
class ShowcaseUIRenderTest : public UIRenderTest {
protected:
    void SetUp() override {
        auto window = platform::Window::Open({.width = 640, .height = 360, .vsync = false});
        ASSERT_TRUE(window) << "no offscreen GL window";
        ASSERT_TRUE(platform::WindowModule::InstallRenderer(*window));
        world_.engine().AddModule<render::RenderModule>();
        world_.engine().AddModule<UIModule>();
        world_.engine().AddModule<platform::WindowModule>(std::move(window));
        ASSERT_TRUE(world_.LoadScene("Showcase"));
        world_.Step(1.0 / 60.0, 10);
    }
    // A point of the object's rectangle: fx, fy are fractions across it.
    Vector2i PointIn(const char* path, float fx, float fy) {
        const auto c = static_cast<RectTransform&>(Find(path)->transform()).worldCorners();
        return {static_cast<int>(c[0].x + (c[2].x - c[0].x) * fx),
                static_cast<int>(c[0].y + (c[2].y - c[0].y) * fy)};
    }
    int WhiteIn(const Picture& p, const char* path) {
        const Vector2i a = PointIn(path, 0, 0), b = PointIn(path, 1, 1);
        int n = 0;
        for (int y = a.y; y < b.y; ++y)
            for (int x = a.x; x < b.x; ++x) {
                const Color c = p.At(x, y);
                n += std::min({c.r, c.g, c.b}) > 0.85f;
            }
        return n;
    }
};

Color At(const Picture& p, Vector2i at) {
    return p.At(at.x, at.y);
}

}  // namespace

TEST_F(ShowcaseUIRenderTest, ThePanelShowsTextImagesAButtonAndASlider) {
    EXPECT_FALSE(world_.log().Contains("unknown"));
    const Picture p = Shoot("showcase-ui.png");
    const Color green{0.18f, 0.8f, 0.44f}, orange{1, 0.6f, 0.18f};
    EXPECT_LT(Difference(At(p, PointIn("Canvas/Panel/Play", 0.12f, 0.5f)), green), 0.05f);
    EXPECT_GT(WhiteIn(p, "Canvas/Panel/Play"), 150);  // the label's letters
    EXPECT_GT(WhiteIn(p, "Canvas/Panel/Title"), 300);
    EXPECT_GT(WhiteIn(p, "Canvas/Panel/Quota Value"), 80);
    EXPECT_LT(Difference(At(p, PointIn("Canvas/Panel/Quota", 0.8f, 0.75f)), orange), 0.05f);
    EXPECT_LT(Difference(At(p, PointIn("Canvas/Panel/Zoom/Handle", 0.5f, 0.5f)), Color::White()),
              0.02f);
    EXPECT_LT(Difference(At(p, PointIn("Canvas/Panel/Zoom/Fill", 0.3f, 0.5f)), orange), 0.05f);
    const Color panel = At(p, PointIn("Canvas/Panel", 0.5f, 0.32f));
    EXPECT_LT(std::max({panel.r, panel.g, panel.b}), 0.3f);
    EXPECT_EQ(WhiteIn(p, "Canvas/Panel/Health Label"), 0);  // grey text, no white
}
