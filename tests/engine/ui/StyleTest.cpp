/*
 * Checks how named styles from a style sheet reach texts, images and buttons, and what is logged
 * when a style is unknown or holds a bad value. SetUp makes a small sheet current before a test
 * loads its scene, because the style is looked up while components are read; TearDown clears it
 * again. Several tests swap in another sheet first. Throughout, a field written on a component
 * wins over the same field in its style.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/StyleSheet.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Title mixes text fields with a cornerRadius so that one style can be tried on both a Text and an
// Image. Primary is split by target: "colors" for the button itself, "image" for the image beside
// it and "text" for the labels below it.
constexpr const char* kSheet = R"({"styles": {
  "Title": {"fontSize": 48, "fontStyle": "Bold", "color": "#ff0000", "alignment": "MiddleCenter",
            "verticalOverflow": "Overflow", "cornerRadius": 9},
  "Primary": {"colors": {"normalColor": "#00ff00", "highlightedColor": "#0000ff",
                         "pressedColor": "#808080"},
              "image": {"color": "#102030", "cornerRadius": 12},
              "text": {"color": "#ffff00", "fontSize": 28, "fontStyle": "Italic"}}}})";

class StyleTest : public ui_testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The sheet comes from kSheet; the path is just the name that log messages quote.
        StyleSheet::SetCurrent(StyleSheet::Parse(Json::parse(kSheet), "ui/test-styles.json"));
    }
    // The current sheet is shared by the whole process, so it must not leak into the next test.
    // Clearing it makes the next Current() call fall back to the game's own sheet.
    void TearDown() override { StyleSheet::SetCurrent(nullptr); }
    // The children text is spliced into a JSON array, so it may hold several objects separated by
    // commas.
    bool LoadUnder(const std::string& children) {
        return Load(R"({"objects": [{"name": "Canvas", "rect": true,
          "components": [{"type": "Canvas"}], "children": [)" +
                    children + "]}]}");
    }
};

// Takes the channels as bytes in the order of a "#rrggbb" string, with full alpha: "#102030" is
// Hex(16, 32, 48).
Color Hex(uint8_t r, uint8_t g, uint8_t b) {
    return {r / 255.f, g / 255.f, b / 255.f, 1};
}

}  // namespace

TEST_F(StyleTest, ATextTakesItsStyleAndFieldsWrittenOnItWinOnEitherSideOfTheStyleKey) {
    // Keys come sorted: "color" and "fontSize" before "style", "verticalOverflow" after it.
    ASSERT_TRUE(LoadUnder(R"(
      {"name": "Styled", "rect": true,
       "components": [{"type": "Text", "text": "A", "style": "Title"}]},
      {"name": "Overridden", "rect": true,
       "components": [{"type": "Text", "text": "B", "style": "Title", "color": "#0000ff",
                       "fontSize": 20, "verticalOverflow": "Truncate"}]},
      {"name": "Boxed", "rect": true,
       "components": [{"type": "Image", "style": "Title"}]})"));
    const Text* styled = At<Text>("Canvas/Styled");
    EXPECT_EQ(styled->fontSize, 48);
    EXPECT_EQ(styled->fontStyle, Text::FontStyle::Bold);
    EXPECT_EQ(styled->color, Hex(255, 0, 0));
    EXPECT_EQ(styled->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(styled->verticalOverflow, Text::VerticalWrapMode::Overflow);
    EXPECT_EQ(styled->style(), "Title");

    const Text* overridden = At<Text>("Canvas/Overridden");
    EXPECT_EQ(overridden->fontSize, 20);
    EXPECT_EQ(overridden->color, Hex(0, 0, 255));
    EXPECT_EQ(overridden->verticalOverflow, Text::VerticalWrapMode::Truncate);
    EXPECT_EQ(overridden->fontStyle, Text::FontStyle::Bold);

    // An image takes the fields it has and passes over the text ones.
    const Image* boxed = At<Image>("Canvas/Boxed");
    EXPECT_EQ(boxed->color, Hex(255, 0, 0));
    EXPECT_FLOAT_EQ(boxed->cornerRadius, 9);
    // Title's font fields mean nothing to an image, and skipping them must not be logged as an
    // error.
    EXPECT_FALSE(world.log().Contains("Boxed"));
}

TEST_F(StyleTest, AButtonStyleDressesTheButtonItsImageAndItsLabels) {
    ASSERT_TRUE(LoadUnder(R"(
      {"name": "BtnPlay", "rect": true,
       "components": [{"type": "Image", "cornerRadius": 4},
                      {"type": "Button", "style": "Primary",
                       "colors": {"pressedColor": "#ff00ff"}}],
       "children": [
        {"name": "Label", "rect": true, "components": [{"type": "Text", "text": "Play"}]},
        {"name": "Hint", "rect": true,
         "components": [{"type": "Text", "text": "tap", "color": "#00ffff"}]},
        {"name": "Badge", "rect": true,
         "components": [{"type": "Text", "text": "new", "style": "Title"}]}]})"));
    const Button* button = At<Button>("Canvas/BtnPlay");
    EXPECT_EQ(button->colors.normalColor, Hex(0, 255, 0));
    EXPECT_EQ(button->colors.highlightedColor, Hex(0, 0, 255));
    // The style and the component both have a "colors" block, and they merge field by field: only
    // pressedColor is overridden, the two colours above stay with the style.
    EXPECT_EQ(button->colors.pressedColor, Hex(255, 0, 255));
    const Image* image = At<Image>("Canvas/BtnPlay");
    EXPECT_EQ(image->color, Hex(16, 32, 48));
    // The image's own radius of 4 beats the 12 that the button's style would give it.
    EXPECT_FLOAT_EQ(image->cornerRadius, 4);

    // Label sets neither a style nor any look of its own, so all of it comes from the "text" part
    // of the button's style.
    const Text* label = At<Text>("Canvas/BtnPlay/Label");
    EXPECT_EQ(label->color, Hex(255, 255, 0));
    EXPECT_EQ(label->fontSize, 28);
    EXPECT_EQ(label->fontStyle, Text::FontStyle::Italic);
    // Hint keeps the colour written on it and takes just the missing fields from the button.
    const Text* hint = At<Text>("Canvas/BtnPlay/Hint");
    EXPECT_EQ(hint->color, Hex(0, 255, 255));
    EXPECT_EQ(hint->fontSize, 28);
    // A style named on the label itself outranks the button's: 48 from Title, not 28 from Primary.
    const Text* badge = At<Text>("Canvas/BtnPlay/Badge");
    EXPECT_EQ(badge->fontSize, 48);
    EXPECT_EQ(badge->color, Hex(255, 0, 0));
}

TEST_F(StyleTest, AnUnknownStyleIsAWarningNamingFileObjectAndStyle) {
    ASSERT_TRUE(LoadUnder(R"(
      {"name": "Heading", "rect": true,
       "components": [{"type": "Text", "text": "A", "style": "Titel", "fontSize": 22}]})"));
    // The message names the sheet that was searched as well as the scene file, so a misspelt name
    // can be traced from either side.
    EXPECT_TRUE(world.log().Contains(
        "test.json: Canvas/Heading: Text.style: unknown style \"Titel\" (not in "
        "ui/test-styles.json)"));
    // The component's own fields survive the failed lookup, but the unknown name is not kept as
    // its style.
    EXPECT_EQ(At<Text>("Canvas/Heading")->fontSize, 22);
    EXPECT_EQ(At<Text>("Canvas/Heading")->style(), "");
}

TEST_F(StyleTest, AStyleValueThatDoesNotFitIsAnErrorNamingTheStyleAndField) {
    StyleSheet::SetCurrent(StyleSheet::Parse(
        Json::parse(R"({"styles": {"Broken": {"fontSize": "big", "color": "#00ff00"}}})"),
        "ui/test-styles.json"));
    ASSERT_TRUE(LoadUnder(R"(
      {"name": "Heading", "rect": true,
       "components": [{"type": "Text", "text": "A", "style": "Broken"}]})"));
    // The style's name stands in brackets in the field path, which tells a bad value in the sheet
    // from one in the scene. The colour of the same style is still applied.
    EXPECT_TRUE(world.log().Contains("Canvas/Heading: Text.style(Broken).fontSize:"));
    EXPECT_EQ(At<Text>("Canvas/Heading")->color, Hex(0, 255, 0));
}

TEST_F(StyleTest, TheGamesStyleSheetLoadsAndEachStyleApplies) {
    // Drops the sheet from SetUp so that Current() supplies the game's.
    StyleSheet::SetCurrent(nullptr);
    const auto sheet = StyleSheet::Current();
    ASSERT_NE(sheet->Find("Title"), nullptr);
    ASSERT_NE(sheet->Find("PrimaryButton"), nullptr);
    for (const char* name : {"Title", "Heading", "Body", "Caption"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(LoadUnder(std::string(R"({"name": "T", "rect": true,
          "components": [{"type": "Text", "text": "A", "style": ")") +
                              name + R"("}]})"));
        // An unknown name would not be kept, as the test above shows, so reading it back proves
        // that the sheet has the style.
        EXPECT_EQ(At<Text>("Canvas/T")->style(), name);
    }
    for (const char* name : {"PrimaryButton", "SecondaryButton"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(LoadUnder(std::string(R"({"name": "B", "rect": true,
          "components": [{"type": "Image"}, {"type": "Button", "style": ")") +
                              name + R"("}],
          "children": [{"name": "L", "rect": true, "components": [{"type": "Text"}]}]})"));
        EXPECT_EQ(At<Button>("Canvas/B")->style(), name);
    }
    // Unknown styles are logged with the sheet's name and bad values with "style(" in the path, so
    // both must be absent from the log.
    EXPECT_FALSE(world.log().Contains("styles.json"));
    EXPECT_FALSE(world.log().Contains("style("));
}

TEST_F(StyleTest, AButtonStyleValueThatDoesNotFitNamesTheButtonsStyleAndPart) {
    StyleSheet::SetCurrent(StyleSheet::Parse(Json::parse(R"({"styles": {"Broken": {
        "image": {"cornerRadius": "round"}, "text": {"fontSize": 30}}}})"),
                                             "ui/test-styles.json"));
    ASSERT_TRUE(LoadUnder(R"(
      {"name": "BtnPlay", "rect": true,
       "components": [{"type": "Image"}, {"type": "Button", "style": "Broken"}],
       "children": [{"name": "Label", "rect": true, "components": [{"type": "Text"}]}]})"));
    // The path runs on through the part, "image", because the bad value belongs to the button's
    // style and not to the Image component it was meant for.
    EXPECT_TRUE(world.log().Contains(
        "test.json: Canvas/BtnPlay: Button.style(Broken).image.cornerRadius: expected a number"));
    // A bad value in one part does not stop the "text" part from reaching the label.
    EXPECT_EQ(At<Text>("Canvas/BtnPlay/Label")->fontSize, 30);
}
