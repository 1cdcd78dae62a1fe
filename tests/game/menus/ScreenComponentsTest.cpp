/*
 * Checks three components that depend on the screen or on time: the slide-in, the safe area fit
 * and the fade. Each test loads a small scene written as JSON, changes the screen or shows an
 * object, steps the world and compares positions, anchors or alpha. Screen size and safe area are
 * shared by the whole process, so they are set before the scene is loaded and put back after each
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "game/menus/FadeScript.h"
#include "game/menus/SafeAreaPanel.h"
#include "game/menus/UISlideIn.h"
#include "game/state/GameManager.h"
#include "tests/support/TestWorld.h"

using namespace game;
using engine::Screen;
using engine::Vector2;
using testing_support::TestWorld;

namespace {

class ScreenComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        // The UI module has to be in the engine before a scene with a canvas is loaded and
        // stepped, as the tests read the layout it produces.
        world.engine().AddModule<engine::ui::UIModule>();
    }
    void TearDown() override {
        // An empty optional removes the safe area a test has set, so the next test starts with the
        // whole screen.
        Screen::SetSafeArea(std::nullopt);
        Screen::SetSize(1280, 720);
    }
    bool Load(const std::string& json) {
        // The result is returned instead of asserted here, so that an ASSERT_TRUE in the test body
        // ends the test itself and not just this helper.
        const bool loaded = world.LoadSceneJson(json);
        world.Step();
        return loaded;
    }
    engine::GameObject* Object(const std::string& path) {
        // Looking up by path also finds inactive objects, which the slide tests need because their
        // panel starts hidden.
        return world.engine().activeScene().FindPath(path);
    }
    engine::ui::RectTransform& Rect(const std::string& path) {
        return *Object(path)->GetComponent<engine::ui::RectTransform>();
    }
    // The centre of an object's rectangle in screen pixels.
    Vector2 Centre(const std::string& path) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre whatever the
        // pivot or size.
        const auto c = Rect(path).worldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }

    TestWorld world;
};

// A 1280×720 reference canvas that matches width and height halfway, as the menus use.
std::string SlideScene(const char* slideType, float smooth) {
    // The panel starts inactive, so the slide begins when the test shows it and the resting place
    // can be measured first. The slide type and smooth value are spliced into the component's
    // JSON, so slideType must need no escaping.
    return std::string(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
         "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
       "children": [{"name": "Panel", "rect": true, "active": false,
         "transform": {"anchor": "center", "anchoredPosition": [40, 30], "sizeDelta": [400, 300]},
         "components": [{"type": "UISlideIn", "slideType": ")") +
           slideType + R"(", "smooth": )" + std::to_string(smooth) + "}]}]}]}";
}

}  // namespace

TEST_F(ScreenComponentsTest, ASlideInStartsExactlyOneScreenAwayAtEveryResolution) {
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {2560, 1440}, {1560, 720}, {1024, 768}};
    const struct {
        const char* type;
        float dx, dy;  // in screens
    } slides[] = {
        {"FromBottom", 0, -1}, {"FromTop", 0, 1}, {"FromLeft", -1, 0}, {"FromRight", 1, 0}};
    for (const auto& screen : screens) {
        for (const auto& slide : slides) {
            SCOPED_TRACE(std::string(slide.type) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            // The size is set before the load so that the canvas is scaled for it from its first
            // frame. Each pass loads a new scene, so no object pointer is kept between passes.
            Screen::SetSize(screen.width, screen.height);
            // smooth 0: the panel stays where the slide starts.
            ASSERT_TRUE(Load(SlideScene(slide.type, 0)));
            // Positions are compared in pixels because the canvas scale differs between the
            // screens. At 2560×1440 a slide from the left must start 2560 pixels left of this
            // point, and one from the bottom 1440 below it.
            const Vector2 resting = Centre("Canvas/Panel");
            Object("Canvas/Panel")->SetActive(true);
            world.Step();
            const Vector2 start = Centre("Canvas/Panel");
            EXPECT_NEAR(start.x - resting.x, slide.dx * screen.width, 0.5f);
            EXPECT_NEAR(start.y - resting.y, slide.dy * screen.height, 0.5f);
        }
    }
}

TEST_F(ScreenComponentsTest, ASlideInWithSmoothOneArrivesInItsFirstFrameAndRestartsWhenShownAgain) {
    Screen::SetSize(1560, 720);
    ASSERT_TRUE(Load(SlideScene("FromBottom", 1)));
    engine::GameObject* panel = Object("Canvas/Panel");
    panel->SetActive(true);
    world.Step();
    // With smooth 1 a single frame covers the whole distance, so the panel is exactly at its
    // resting place.
    EXPECT_EQ(Rect("Canvas/Panel").anchoredPosition(), Vector2(40, 30));
    panel->SetActive(false);
    auto* slide = panel->GetComponent<UISlideIn>();
    slide->smooth = 0;
    panel->SetActive(true);
    // No frame runs between showing the panel and this check, so activation itself must move it
    // away. At 1560×720 the canvas is about 650 units high, which puts the start near y = -620,
    // well below the limit of -570.
    EXPECT_LT(Rect("Canvas/Panel").anchoredPosition().y, 30 - 600) << "one screen below again";
    // The component's own field keeps the target. If it took over the off-screen position instead,
    // each new showing would start further away.
    EXPECT_EQ(slide->anchoredPosition, Vector2(40, 30)) << "the resting place is kept";
}

TEST_F(ScreenComponentsTest, SafeAreaPanelsRefitInTheFrameTheSafeAreaChanges) {
    Screen::SetSize(1560, 720);
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Watcher", "components": [{"type": "SafeAreaDetection"}]},
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Safe", "rect": true, "transform": {"anchor": "stretch"},
         "components": [{"type": "SafeAreaPanel"}]},
        {"name": "Off", "rect": true, "transform": {"anchor": "stretch"},
         "components": [{"type": "SafeAreaPanel"}]}]}]})"));
    EXPECT_EQ(Rect("Canvas/Safe").anchorMin(), Vector2(0, 0)) << "fitted to the whole screen";
    EXPECT_EQ(Rect("Canvas/Safe").anchorMax(), Vector2(1, 1));
    // Disabled only after its first fit, so its anchors must stay at the full 0 to 1.
    Object("Canvas/Off")->GetComponent<SafeAreaPanel>()->SetEnabled(false);

    const struct {
        const char* what;
        // The first area gives a left anchor of 96 / 1560, about 0.062, and a right one of (96 +
        // 1464) / 1560 = 1. The last gives a bottom anchor of 30 / 720, about 0.042, and a top one
        // of 1.
        engine::Rect area;
    } cases[] = {{"notch on the left", {96, 0, 1464, 720}},
                 {"notch on the right", {0, 0, 1464, 720}},
                 {"home bar below", {0, 30, 1560, 690}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetSafeArea(c.area);
        // A single frame has to both notice the new area and refit the panel; a refit one frame
        // late fails here.
        world.Step();
        const auto& safe = Rect("Canvas/Safe");
        EXPECT_NEAR(safe.anchorMin().x, c.area.x / 1560, 1e-6f);
        EXPECT_NEAR(safe.anchorMin().y, c.area.y / 720, 1e-6f);
        EXPECT_NEAR(safe.anchorMax().x, (c.area.x + c.area.width) / 1560, 1e-6f);
        EXPECT_NEAR(safe.anchorMax().y, (c.area.y + c.area.height) / 720, 1e-6f);
        EXPECT_EQ(Rect("Canvas/Off").anchorMax(), Vector2(1, 1)) << "a disabled panel keeps still";
    }
}

TEST_F(ScreenComponentsTest, AFadeInWithTheFadeFlagFadesOutAgainByItself) {
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Fade", "rect": true, "transform": {"anchor": "stretch"},
         "components": [{"type": "Image", "color": "#000000"}, {"type": "CanvasGroup", "alpha": 0},
                        {"type": "FadeScript", "fadeImg": "Canvas/Fade"}]}]}]})"));
    auto* group = Object("Canvas/Fade")->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_EQ(FadeScript::Static.get(), Object("Canvas/Fade")->GetComponent<FadeScript>());
    // The flag lives in the shared GameManager and is set before FadeIn, so that the fade finds it
    // and returns by itself.
    GameManager::Instance().Fade = true;
    FadeScript::Static->FadeIn();
    EXPECT_TRUE(group->blocksRaycasts);

    // The times fit a fade in of 1.5 s, a hold until 3 s and a fade out until 4.5 s. 0.75 and 3.75
    // are the midpoints; the others lie just beside a change. Clicks stay blocked until the image
    // is fully gone.
    const struct {
        double at;  // seconds after FadeIn
        float alpha;
        bool blocks;
    } checkpoints[] = {
        {0.75, 0.5f, true}, {1.55, 1, true}, {2.9, 1, true}, {3.75, 0.5f, true}, {4.6, 0, false}};
    double now = 0;
    for (const auto& c : checkpoints) {
        // Steps only the time since the previous checkpoint, for example 0.8 s from 0.75 to 1.55.
        // Frames of 0.01 s change alpha by less than 0.01 each, within the tolerance.
        world.StepSeconds(c.at - now, 0.01);
        now = c.at;
        EXPECT_NEAR(group->alpha, c.alpha, 0.03f) << c.at;
        EXPECT_EQ(group->blocksRaycasts, c.blocks) << c.at;
    }
    EXPECT_FALSE(GameManager::Instance().Fade) << "the flag is used up";
}
