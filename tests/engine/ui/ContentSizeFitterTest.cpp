/*
 * Checks that rectangles sized by their content match the text or layout minimum inside them,
 * first after loading and again after the content changes. The tests load a scene from JSON,
 * change a Text's string, and either step the world one frame or go straight to a tap. They then
 * compare the rectangle with the TextLayout computed for the same text. SetUp loads the shared
 * button row, and two tests load a smaller scene of their own over it. Sizes are compared with
 * tolerances or ratios, so no glyph width of a particular font is written down here.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Buttons that size themselves to their label: 20 of padding at the sides, 10 above and below.
constexpr const char* kButtonRow = R"({"objects": [
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
    {"name": "Caption", "rect": true, "transform": {"anchor": "top-left"},
     "components": [{"type": "Text", "text": "Hi", "fontSize": 30},
                    {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize",
                     "verticalFit": "PreferredSize"}]},
    {"name": "Note", "rect": true, "transform": {"anchor": "top-right", "sizeDelta": [120, 10]},
     "components": [{"type": "Text", "text": "A note that wraps over several lines", "fontSize": 20},
                    {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]},
    {"name": "Bar", "rect": true, "transform": {"anchor": "bottom-left", "sizeDelta": [800, 100]},
     "components": [{"type": "HorizontalLayoutGroup", "spacing": 10, "padding": 10}],
     "children": [
      {"name": "BtnGo", "rect": true,
       "components": [{"type": "Image"}, {"type": "Button"},
                      {"type": "HorizontalLayoutGroup", "padding": [20, 20, 10, 10],
                       "childControlWidth": true, "childControlHeight": true},
                      {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize",
                       "verticalFit": "PreferredSize"}],
       "children": [{"name": "Label", "rect": true,
                     "components": [{"type": "Text", "text": "Go", "fontSize": 30}]}]},
      {"name": "BtnStop", "rect": true,
       "components": [{"type": "Image"}, {"type": "Button"},
                      {"type": "HorizontalLayoutGroup", "padding": [20, 20, 10, 10],
                       "childControlWidth": true, "childControlHeight": true},
                      {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize",
                       "verticalFit": "PreferredSize"}],
       "children": [{"name": "Label", "rect": true,
                     "components": [{"type": "Text", "text": "Stop", "fontSize": 30}]}]}]}]}]})";

// Each test starts from a freshly loaded kButtonRow. The ASSERT in SetUp keeps a test body from
// running on a scene that failed to load, where the path lookups would have nothing to find.
class ContentSizeFitterTest : public ui_testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ASSERT_TRUE(Load(kButtonRow));
    }
    // Takes the size from the local rect, so it is in canvas units and doesn't depend on where the
    // object sits.
    Vector2 Size(const char* path) {
        const engine::Rect r = Rect(path).rect();
        return {r.width, r.height};
    }
    // The text as drawn in its rectangle: one line, and no glyph past the right edge.
    void ExpectOnOneLineInside(const char* path) {
        // The helper is called for several objects, so the trace puts the path into any failure
        // message.
        SCOPED_TRACE(path);
        // The argument is the canvas scale. This scene has no CanvasScaler, so 1 is used here,
        // while the scaled test at the end passes the canvas's own scale.
        const TextLayout& layout = At<Text>(path)->Layout(1);
        EXPECT_EQ(layout.lineCount, 1);
        const Vector2 size = Size(path);
        // The widths have to agree both ways: a rectangle that is merely wide enough would fail,
        // as would one that is too narrow.
        EXPECT_NEAR(layout.size.x, size.x, 0.5f);
        // Glyph positions count from the rectangle's left edge, so x plus width compares directly
        // with the rectangle's width. One unit of slack allows for glyph boxes that reach slightly
        // past the measured line.
        for (const TextGlyph& g : layout.glyphs) EXPECT_LE(g.rect.x + g.rect.width, size.x + 1);
    }
};

}  // namespace

TEST_F(ContentSizeFitterTest, ATextFollowsItsStringAsItChanges) {
    ExpectOnOneLineInside("Canvas/Caption");
    // Kept by value, so it still holds the size for "Hi" after the string changes.
    const Vector2 before = Size("Canvas/Caption");
    EXPECT_GT(before.y, 30);  // a line of a 30-unit font
    At<Text>("Canvas/Caption")->text = "Hello there, hunter";
    // Assigning the string is all the test does by hand; one frame has to be enough for the fitter
    // to follow it.
    world.Step();
    ExpectOnOneLineInside("Canvas/Caption");
    const Vector2 after = Size("Canvas/Caption");
    // The string goes from 2 characters to 19, so a factor of four leaves ample room for narrow
    // and wide letters.
    EXPECT_GT(after.x, before.x * 4);
    // The height must not move at all, since the longer string still makes one line of the same
    // font size.
    EXPECT_FLOAT_EQ(after.y, before.y);
    // Anchored top-left, it grows away from the corner.
    const auto corners = Rect("Canvas/Caption").worldCorners();
    // Corner 1 is the top-left one and y points up, so on the 600-high screen the anchored corner
    // stays at (0, 600) while the right edge moves.
    EXPECT_NEAR(corners[1].x, 0, 0.01f);
    EXPECT_NEAR(corners[1].y, 600, 0.01f);
}

// Note sets no horizontalFit, so its authored width of 120 is an input that decides the wrapping,
// while the authored height of 10 is replaced by the height of the wrapped lines.
TEST_F(ContentSizeFitterTest, AWrappedTextTakesTheHeightOfItsLinesAtItsWidth) {
    const TextLayout& layout = At<Text>("Canvas/Note")->Layout(1);
    // More than two lines proves that the text really wrapped; with a single line the height check
    // below would say nothing about wrapping.
    EXPECT_GT(layout.lineCount, 2);
    EXPECT_FLOAT_EQ(Size("Canvas/Note").x, 120);
    EXPECT_NEAR(Size("Canvas/Note").y, layout.size.y, 0.5f);
}

TEST_F(ContentSizeFitterTest, AButtonGrowsWithItsLabelAndItsRowMakesRoom) {
    const Vector2 label = Size("Canvas/Bar/BtnGo/Label");
    ExpectOnOneLineInside("Canvas/Bar/BtnGo/Label");
    // The sizes travel from the inside out: the label's preferred size, plus the button's padding
    // of 20 + 20 across and 10 + 10 down, becomes the size the button's fitter applies.
    EXPECT_NEAR(Size("Canvas/Bar/BtnGo").x, label.x + 40, 0.01f);
    EXPECT_NEAR(Size("Canvas/Bar/BtnGo").y, label.y + 20, 0.01f);
    const auto go = Rect("Canvas/Bar/BtnGo").worldCorners();
    const auto inside = Rect("Canvas/Bar/BtnGo/Label").worldCorners();
    // The size alone would not show uneven padding, so the top-left corners are compared too: the
    // label starts 20 to the right of the button's corner and 10 below it, with y pointing up.
    EXPECT_NEAR(inside[1].x, go[1].x + 20, 0.01f);
    EXPECT_NEAR(inside[1].y, go[1].y - 10, 0.01f);

    At<Text>("Canvas/Bar/BtnGo/Label")->text = "Go a long, long way";
    world.Step();
    ExpectOnOneLineInside("Canvas/Bar/BtnGo/Label");
    const float wide = Size("Canvas/Bar/BtnGo").x;
    EXPECT_NEAR(wide, Size("Canvas/Bar/BtnGo/Label").x + 40, 0.01f);
    // label was read before the string changed, so this compares the grown button with the width
    // of the old "Go".
    EXPECT_GT(wide, label.x * 4);
    // Bar starts at x = 0, so Stop's left edge is Bar's padding of 10, then Go's width, then the
    // spacing of 10. With a Go 300 wide it would be at 320.
    EXPECT_NEAR(Rect("Canvas/Bar/BtnStop").worldCorners()[0].x, 10 + wide + 10, 0.01f);
}

TEST_F(ContentSizeFitterTest, ATapLandsOnTheButtonWhereItIsDrawnRightAfterItsLabelGrows) {
    GameObject* stop = Object("Canvas/Bar/BtnStop");
    GameObject* go = Object("Canvas/Bar/BtnGo");
    // The button's centre lies within its label, yet the tap is reported for the button.
    EXPECT_EQ(events().SimulateTap(ScreenCenterOf(Rect("Canvas/Bar/BtnGo"))), go);
    // Saved before the label grows. Go then spreads to the right over this point, so the same
    // position has to change owner.
    const Vector2 oldStop = ScreenCenterOf(Rect("Canvas/Bar/BtnStop"));
    EXPECT_EQ(events().SimulateTap(oldStop), stop);

    // No frame has drawn the longer label yet: the tap sees the layout the next frame draws.
    At<Text>("Canvas/Bar/BtnGo/Label")->text = "Go a long, long way";
    // This tap comes before anything reads a rectangle again, so the tap itself has to bring the
    // layout up to date. Reading Stop's rectangle first could hide a tap that works on old
    // positions.
    EXPECT_EQ(events().SimulateTap(oldStop), go);
    EXPECT_EQ(events().SimulateTap(ScreenCenterOf(Rect("Canvas/Bar/BtnStop"))), stop);
    int clicks = 0;
    // Added after the earlier taps on Stop, so the count covers just the one tap that follows.
    At<Button>("Canvas/Bar/BtnStop")->onClick.Add([&] { ++clicks; });
    events().SimulateTap(ScreenCenterOf(Rect("Canvas/Bar/BtnStop")));
    EXPECT_EQ(clicks, 1);
}

// preferredWidth is set to 300 as a decoy: a fitter that mixed up the two modes would give a width
// of 300 instead of 30.
TEST_F(ContentSizeFitterTest, MinSizeFitsToTheMinimumALayoutElementGives) {
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Box", "rect": true,
         "components": [{"type": "LayoutElement", "minWidth": 30, "minHeight": 12,
                         "preferredWidth": 300},
                        {"type": "ContentSizeFitter", "horizontalFit": "MinSize",
                         "verticalFit": "MinSize"}]}]}]})"));
    EXPECT_EQ(Size("Canvas/Box"), Vector2(30, 12));
}

// Runs 5 screens by 4 labels, 20 cases. The fitted width is found in canvas units but the text is
// laid out at the canvas scale, so a small difference between the two could push the last word
// onto a second line.
TEST_F(ContentSizeFitterTest, AFittedLabelStaysOnOneLineAtEveryCanvasScale) {
    const char* labels[] = {"Play", "1,250 coins", "Choose a level", "Go a long, long way"};
    // The sizes mix shapes and scales: 1280x720 is two thirds of the reference both ways, 800x600
    // is narrower in shape, and 2340x1080 is wider than the reference at the same height.
    const struct {
        int width, height;
    } screens[] = {{1024, 768}, {1280, 720}, {2340, 1080}, {800, 600}, {1366, 768}};
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
         "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}], "children": [
        {"name": "Label", "rect": true,
         "components": [{"type": "Text", "fontSize": 32, "fontStyle": "Bold"},
                        {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize",
                         "verticalFit": "PreferredSize"}]}]}]})"));
    for (const auto& screen : screens) {
        for (const char* label : labels) {
            SCOPED_TRACE(std::string(label) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            // The screen size and the string are both set before the step, so one frame has to
            // settle the new scale and the new fit together.
            Screen::SetSize(screen.width, screen.height);
            At<Text>("Canvas/Label")->text = label;
            world.Step();
            // Read after the step, because the scale depends on the screen size that was just set.
            const float scale = At<Canvas>("Canvas")->scale();
            EXPECT_EQ(At<Text>("Canvas/Label")->Layout(scale).lineCount, 1);
        }
    }
}
