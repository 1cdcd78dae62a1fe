/*
 * Loads small JSON scenes whose rectangles name an anchor preset, then checks the anchors, the
 * pivot and the screen corners that come out. The first test crosses a table of presets with a
 * list of screen sizes: each pass sets the size, builds a scene from the preset's name and
 * compares the box with the table row, one axis at a time. The other two tests use fixed scenes,
 * for presets combined with explicit fields and for a name that is no preset.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Where a rectangle sits along one screen axis: against the low edge, centred, against the high
// edge, or spanning the whole axis.
enum class Edge { Low, Middle, High, Fill };

// The expected edges are stored beside the anchors, not computed from them, so the layout on
// screen is checked separately from the fields.
struct PresetCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot;
    Edge x, y;
};

// On an axis where both anchors are equal, 0, 0.5 and 1 mean Low, Middle and High, and the pivot
// has the same value. Where they differ the axis is Fill and the pivot is 0.5. So "stretch-top",
// (0, 1) to (1, 1), is Fill in x and High in y.
const PresetCase kPresets[] = {
    {"top-left", {0, 1}, {0, 1}, {0, 1}, Edge::Low, Edge::High},
    {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, Edge::Middle, Edge::High},
    {"top-right", {1, 1}, {1, 1}, {1, 1}, Edge::High, Edge::High},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, Edge::Low, Edge::Middle},
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, Edge::Middle, Edge::Middle},
    {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, Edge::High, Edge::Middle},
    {"bottom-left", {0, 0}, {0, 0}, {0, 0}, Edge::Low, Edge::Low},
    {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, Edge::Middle, Edge::Low},
    {"bottom-right", {1, 0}, {1, 0}, {1, 0}, Edge::High, Edge::Low},
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, Edge::Fill, Edge::Fill},
    {"stretch-top", {0, 1}, {1, 1}, {0.5f, 1}, Edge::Fill, Edge::High},
    {"stretch-horizontal", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, Edge::Fill, Edge::Middle},
    {"stretch-bottom", {0, 0}, {1, 0}, {0.5f, 0}, Edge::Fill, Edge::Low},
    {"stretch-left", {0, 0}, {0, 1}, {0, 0.5f}, Edge::Low, Edge::Fill},
    {"stretch-vertical", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, Edge::Middle, Edge::Fill},
    {"stretch-right", {1, 0}, {1, 1}, {1, 0.5f}, Edge::High, Edge::Fill},
};

// The shape matters as well as the size: 2340/1920 is about 1.22 while 1080/1080 is 1, so the two
// axes pull the canvas scale differently.
struct Resolution {
    const char* what;
    int width, height;
};

// A phone in landscape (16:9, 19.5:9) and a tablet (4:3), through a 1920×1080 reference.
const Resolution kResolutions[] = {{"16:9", 1280, 720}, {"19.5:9", 2340, 1080}, {"4:3", 1024, 768}};

// The name is pasted between the quotes of the JSON value without escaping, so it must hold no
// quote or backslash.
std::string PresetScene(const char* preset) {
    return std::string(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
         "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
       "children": [{"name": "Box", "rect": true, "transform": {"anchor": ")") +
           preset + R"("}}]}]})";
}

// The box is 100×100 canvas units where it does not stretch.
void ExpectAlong(Edge edge, float low, float high, float screen, float box, const char* axis) {
    // Both axes run through the same checks, so a failure needs the axis name to be told apart.
    SCOPED_TRACE(axis);
    switch (edge) {
        case Edge::Low:
            EXPECT_NEAR(low, 0, 0.01f);
            EXPECT_NEAR(high, box, 0.01f);
            break;
        case Edge::Middle:
            // Centre and size together fix both ends.
            EXPECT_NEAR((low + high) / 2, screen / 2, 0.01f);
            EXPECT_NEAR(high - low, box, 0.01f);
            break;
        case Edge::High:
            EXPECT_NEAR(high, screen, 0.01f);
            EXPECT_NEAR(high - low, box, 0.01f);
            break;
        // The box size plays no part here, since the screen alone sets the length.
        case Edge::Fill:
            EXPECT_NEAR(low, 0, 0.01f);
            EXPECT_NEAR(high, screen, 0.01f);
            break;
    }
}

using AnchorPresetTest = ui_testing::UITest;

}  // namespace

TEST_F(AnchorPresetTest, EachPresetSetsAnchorsAndPivotAndHoldsItsEdgeAtEveryScreenShape) {
    for (const Resolution& res : kResolutions) {
        for (const PresetCase& c : kPresets) {
            SCOPED_TRACE(std::string(c.name) + " at " + res.what);
            Screen::SetSize(res.width, res.height);
            ASSERT_TRUE(Load(PresetScene(c.name)));
            const RectTransform& box = Rect("Canvas/Box");
            EXPECT_EQ(box.anchorMin(), c.anchorMin);
            EXPECT_EQ(box.anchorMax(), c.anchorMax);
            EXPECT_EQ(box.pivot(), c.pivot);
            // Corners are in screen pixels, so the 100-unit box is compared at 100 times the
            // canvas's own scale; at a scale of 2/3 that is 66.67 pixels.
            const float scale = At<Canvas>("Canvas")->scale();
            const auto corners = box.worldCorners();
            // Corner 0 has the low x and y, corner 2 the high ones, with y growing upwards.
            ExpectAlong(c.x, corners[0].x, corners[2].x, static_cast<float>(res.width), 100 * scale,
                        "x");
            ExpectAlong(c.y, corners[0].y, corners[2].y, static_cast<float>(res.height),
                        100 * scale, "y");
            // A name the loader did not know would log a warning with these words.
            EXPECT_FALSE(world.log().Contains("anchor preset"));
        }
    }
}

// The expected numbers are for an 800×600 screen at scale 1, as this canvas has no scaler.
TEST_F(AnchorPresetTest, ExplicitFieldsBesideAPresetWin) {
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Pivoted", "rect": true,
         "transform": {"anchor": "top-right", "pivot": [0.5, 0.5], "anchoredPosition": [-60, -40]}},
        {"name": "Bar", "rect": true,
         "transform": {"anchor": "stretch-top", "sizeDelta": [-20, 50]}},
        {"name": "Inset", "rect": true,
         "transform": {"anchor": "stretch", "offsetMin": [10, 20], "offsetMax": [-10, -20]}},
        {"name": "Moved", "rect": true,
         "transform": {"anchorMin": [0.25, 0.25], "anchor": "bottom-left"}}]}]})"));
    const RectTransform& pivoted = Rect("Canvas/Pivoted");
    EXPECT_EQ(pivoted.anchorMin(), Vector2(1, 1));
    EXPECT_EQ(pivoted.pivot(), Vector2(0.5f, 0.5f));
    auto c = pivoted.worldCorners();
    EXPECT_NEAR(c[0].x, 800 - 60 - 50, 1e-3f);  // 100×100 centred 60 left of the right edge
    // The top lands at 610, beyond the screen's 600: the box is not clamped.
    EXPECT_NEAR(c[2].y, 600 - 40 + 50, 1e-3f);

    // The width is 800 - 20 = 780, centred by the preset's pivot; the height of 50 hangs down from
    // the top edge.
    c = Rect("Canvas/Bar").worldCorners();
    EXPECT_NEAR(c[0].x, 10, 1e-3f);
    EXPECT_NEAR(c[2].x, 790, 1e-3f);
    EXPECT_NEAR(c[0].y, 550, 1e-3f);
    EXPECT_NEAR(c[2].y, 600, 1e-3f);

    c = Rect("Canvas/Inset").worldCorners();
    EXPECT_NEAR(c[0].x, 10, 1e-3f);
    EXPECT_NEAR(c[0].y, 20, 1e-3f);
    EXPECT_NEAR(c[2].x, 790, 1e-3f);
    EXPECT_NEAR(c[2].y, 580, 1e-3f);

    // The explicit field wins even though it stands before the preset in the JSON, while anchorMax
    // still comes from "bottom-left".
    const RectTransform& moved = Rect("Canvas/Moved");
    EXPECT_EQ(moved.anchorMin(), Vector2(0.25f, 0.25f));
    EXPECT_EQ(moved.anchorMax(), Vector2(0, 0));
}

// A bad name does not fail the load; the box ends with its anchorMin at the centre.
TEST_F(AnchorPresetTest, AnUnknownPresetIsAWarningNamingFileObjectAndField) {
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Box", "rect": true, "transform": {"anchor": "top-middle-ish"}}]}]})"));
    EXPECT_TRUE(world.log().Contains(
        "Canvas/Box: RectTransform.anchor: unknown anchor preset \"top-middle-ish\""));
    EXPECT_EQ(Rect("Canvas/Box").anchorMin(), Vector2(0.5f, 0.5f));
}
