// The layout demo scene drawn by the GL backend offscreen on a 16:9 and a 4:3 screen: styled,
// laid-out controls are drawn where layout put them, and taps land on them there.
// Set LONGSHOT_RENDER_OUT to a folder to keep the screenshots.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/window/WindowModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "tests/support/TestWorld.h"
#include "tests/support/render/Picture.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::Difference;
using testing_support::Picture;

struct ScreenSize {
    int width, height;
};

class UILayoutRenderTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        const ScreenSize s = GetParam();
        auto window =
            platform::Window::Open({.width = s.width, .height = s.height, .vsync = false});
        ASSERT_TRUE(window) << "no offscreen GL window";
        ASSERT_TRUE(platform::WindowModule::InstallRenderer(*window));
        world_.engine().AddModule<render::RenderModule>();
        world_.engine().AddModule<UIModule>();
        world_.engine().AddModule<platform::WindowModule>(std::move(window));
        ASSERT_TRUE(world_.LoadScene("UILayoutDemo"));
        world_.Step(1.0 / 60.0, 3);
    }
    Picture Shoot() {
        const ScreenSize s = GetParam();
        return testing_support::Shoot(
            world_,
            testing_support::RenderOutputFolder("longshot-ui-render-tests") /
                ("ui-layout-" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png"));
    }
    RectTransform& Rect(const std::string& path) {
        return static_cast<RectTransform&>(
            world_.engine().activeScene().FindPath(path)->transform());
    }
    // A point of the object's rectangle on screen: fx, fy are fractions across it.
    Vector2 PointIn(const std::string& path, float fx, float fy) {
        const auto c = Rect(path).worldCorners();
        return {c[0].x + (c[2].x - c[0].x) * fx, c[0].y + (c[2].y - c[0].y) * fy};
    }
    static Color At(const Picture& p, Vector2 at) {
        return p.At(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // Pixels of the rectangle that are near white (label letters).
    int WhiteIn(const Picture& p, const std::string& path) {
        const Vector2 a = PointIn(path, 0, 0), b = PointIn(path, 1, 1);
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                const Color c = p.At(x, y);
                n += std::min({c.r, c.g, c.b}) > 0.85f;
            }
        return n;
    }
    EventSystem& events() { return world_.engine().GetModule<UIModule>()->eventSystem(); }

    testing_support::TestWorld world_;
};

}  // namespace

TEST_P(UILayoutRenderTest, StyledControlsDrawWhereLayoutPutsThemAndTapsLandThere) {
    const ScreenSize s = GetParam();
    EXPECT_FALSE(world_.log().Contains("UILayoutDemo.json"));
    const Picture p = Shoot();
    ASSERT_EQ(p.width, s.width);

    // The header runs across the top from edge to edge, over the camera's clear colour.
    const Color header = p.At(2, s.height - 2);
    EXPECT_LT(Difference(p.At(s.width - 3, s.height - 2), header), 0.02f);
    EXPECT_GT(Difference(p.At(2, s.height / 2), header), 0.05f);

    // The primary button in its style's green, its label on one line in white letters.
    const Color green{0x3d / 255.f, 0x6b / 255.f, 0x45 / 255.f};
    EXPECT_LT(Difference(At(p, PointIn("Canvas/Menu/BtnPlay", 0.04f, 0.5f)), green), 0.03f);
    EXPECT_GT(WhiteIn(p, "Canvas/Menu/BtnPlay/Label"), 40);
    const float scale =
        world_.engine().activeScene().FindPath("Canvas")->GetComponent<Canvas>()->scale();
    for (const char* label : {"Canvas/Menu/BtnPlay/Label", "Canvas/Menu/BtnLevels/Label",
                              "Canvas/BtnBack/Label", "Canvas/Header/Coins/CoinsText"}) {
        SCOPED_TRACE(label);
        const auto* text = world_.engine().activeScene().FindPath(label)->GetComponent<Text>();
        EXPECT_EQ(text->Layout(scale).lineCount, 1);
    }

    // The corner buttons keep 32 canvas units from their corners.
    const auto back = Rect("Canvas/BtnBack").worldCorners();
    EXPECT_NEAR(back[0].x, 32 * scale, 0.5f);
    EXPECT_NEAR(back[0].y, 32 * scale, 0.5f);
    const auto settings = Rect("Canvas/BtnSettings").worldCorners();
    EXPECT_NEAR(settings[3].x, s.width - 32 * scale, 0.5f);

    GameObject* play = world_.engine().activeScene().FindPath("Canvas/Menu/BtnPlay");
    EXPECT_EQ(events().SimulateTap(PointIn("Canvas/Menu/BtnPlay", 0.04f, 0.5f)), play);
    for (int i = 1; i <= 10; ++i) {
        const std::string tile = "Canvas/Levels/BtnLevel" + std::to_string(i);
        SCOPED_TRACE(tile);
        const Vector2 centre = ScreenCenterOf(Rect(tile));
        EXPECT_GT(centre.x, 0);
        EXPECT_LT(centre.x, s.width);
        EXPECT_EQ(events().SimulateTap(centre), world_.engine().activeScene().FindPath(tile));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, UILayoutRenderTest,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
