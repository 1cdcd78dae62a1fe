/*
 * Checks text layout by laying out short strings at known sizes and comparing line counts, font
 * sizes and glyph rectangles with the rectangle given. Lay decodes the UTF-8 and runs the layout
 * with the default font that SetUp fetched, and Bounds reduces the glyphs to one box that the
 * tests measure. Coordinates start at the bottom left with y growing upwards, so overflow at the
 * bottom shows as a negative y. Decoding, raster scale and font lookup are tested at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Starts inverted, so the first glyph replaces all four edges. A layout without glyphs leaves it
// inverted, with left at 1e9 and right at -1e9.
struct Box {
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
};

Box Bounds(const TextLayout& layout) {
    Box b;
    for (const TextGlyph& g : layout.glyphs) {
        b.left = std::min(b.left, g.rect.x);
        b.bottom = std::min(b.bottom, g.rect.y);
        b.right = std::max(b.right, g.rect.x + g.rect.width);
        b.top = std::max(b.top, g.rect.y + g.rect.height);
    }
    return b;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        // A fatal failure in SetUp keeps the test body from running, so Lay can dereference the
        // font without a check of its own.
        ASSERT_NE(font, nullptr);
    }
    TextLayout Lay(std::string_view utf8, TextSettings s, Vector2 size) {
        return LayoutText(DecodeUtf8(utf8), *font, s, size);
    }
    std::shared_ptr<Font> font;
};

}  // namespace

TEST_F(TextTest, AlignmentPlacesTheTextInItsRectangle) {
    const Vector2 size{300, 120};
    // The nine anchors run row by row from the top left: a % 3 is the column and a / 3 the row.
    // For a = 5 that is column 2 and row 1, so the text should touch the right edge (centre at 300
    // minus half its width) and sit at mid-height, 60.
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        TextSettings s;
        s.fontSize = 24;
        s.alignment = static_cast<TextAnchor>(a);
        const Box b = Bounds(Lay("Hunt", s, size));
        const float centreX = (b.left + b.right) / 2, centreY = (b.bottom + b.top) / 2;
        const float expectX[] = {(b.right - b.left) / 2, size.x / 2,
                                 size.x - (b.right - b.left) / 2};
        EXPECT_NEAR(centreX, expectX[a % 3], 4) << "horizontal";
        // Row 0 is the top one, and with y growing upwards its centre lies half a text height
        // below size.y.
        const float expectY[] = {size.y - (b.top - b.bottom) / 2, size.y / 2,
                                 (b.top - b.bottom) / 2};
        EXPECT_NEAR(centreY, expectY[a / 3], 8) << "vertical";
        EXPECT_GE(b.left, -1);
        EXPECT_LE(b.right, size.x + 1);
    }
}

TEST_F(TextTest, LongTextWrapsAtSpacesInsideTheWidth) {
    TextSettings s;
    s.fontSize = 20;
    const TextLayout wrapped = Lay("Shoot every animal before the time runs out", s, {150, 400});
    EXPECT_GE(wrapped.lineCount, 3);
    const Box b = Bounds(wrapped);
    EXPECT_LE(b.right, 151);
    s.wrap = false;
    const TextLayout one = Lay("Shoot every animal before the time runs out", s, {150, 400});
    EXPECT_EQ(one.lineCount, 1);
    // Without wrapping the line ignores the 150-unit width and runs to more than twice that.
    EXPECT_GT(Bounds(one).right, 300);
}

TEST_F(TextTest, AWordLongerThanTheLineIsBrokenInside) {
    TextSettings s;
    s.fontSize = 20;
    const TextLayout layout = Lay("Extraordinarily", s, {60, 400});
    // There is no space to wrap at, so a second line can only come from a break inside the word.
    EXPECT_GE(layout.lineCount, 2);
    EXPECT_LE(Bounds(layout).right, 61);
}

TEST_F(TextTest, NewLinesStartNewLinesAndTruncationDropsWhatDoesNotFit) {
    TextSettings s;
    s.fontSize = 20;
    EXPECT_EQ(Lay("LEVEL 3\nTarget 0 / 5\nGo", s, {300, 400}).lineCount, 3);
    // lineCount counts the lines kept, not those in the string: a height of 30 holds one line at
    // size 20. With truncate off below, all three are laid out in the same height.
    EXPECT_EQ(Lay("LEVEL 3\nTarget 0 / 5\nGo", s, {300, 30}).lineCount, 1);
    s.truncate = false;
    EXPECT_EQ(Lay("LEVEL 3\nTarget 0 / 5\nGo", s, {300, 30}).lineCount, 3);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    TextSettings s;
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 60;
    // Two letters have room to spare in 400 by 200, so the size stops at maxSize.
    EXPECT_EQ(Lay("OK", s, {400, 200}).fontSize, 60);
    const TextLayout squeezed = Lay("Level complete! Next level unlocked", s, {200, 60});
    EXPECT_LT(squeezed.fontSize, 30);
    EXPECT_GE(squeezed.fontSize, 8);
    const Box b = Bounds(squeezed);
    EXPECT_LE(b.right, 201);
    EXPECT_GE(b.bottom, -1);
    // One size up must overflow, which shows that best fit did not stop too early. Truncation is
    // off here because dropped lines would hide the overflow that the box has to show.
    s.fontSize = squeezed.fontSize + 1;
    s.bestFit = false;
    s.truncate = false;
    const Box bigger = Bounds(Lay("Level complete! Next level unlocked", s, {200, 60}));
    EXPECT_TRUE(bigger.bottom < -1 || bigger.right > 201);
}

TEST_F(TextTest, Utf8IsDecodedAndEveryLetterGetsAGlyph) {
    EXPECT_EQ(DecodeUtf8("Größe 5 m/s €"), U"Größe 5 m/s €");
    // The literal is split because a hex escape takes every hex digit after it, and the b would
    // join \xff. The lone 0xff gives one replacement character; the cut-off three-byte sequence e2
    // 82 gives two, one for each byte.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b\xe2\x82"),
              U"a\uFFFDb\uFFFD\uFFFD");
    TextSettings s;
    const TextLayout layout = Lay("Größe €", s, {400, 100});
    EXPECT_EQ(layout.glyphs.size(), 6u);  // the space has no pixels
    EXPECT_TRUE(font->HasCharacter(U'€'));
}

TEST_F(TextTest, GlyphsRasteriseAtTheScreenScale) {
    TextSettings s;
    s.fontSize = 20;
    const TextLayout small = Lay("H", s, {100, 100});
    s.pixelsPerUnit = 2;
    const TextLayout sharp = Lay("H", s, {100, 100});
    ASSERT_EQ(small.glyphs.size(), 1u);
    ASSERT_EQ(sharp.glyphs.size(), 1u);
    // The same size on the canvas, twice the texels.
    EXPECT_NEAR(sharp.glyphs[0].rect.height, small.glyphs[0].rect.height, 1);
    EXPECT_NEAR(sharp.glyphs[0].uv.height, small.glyphs[0].uv.height * 2, 2.0f / 1024);
}

TEST_F(TextTest, FontsAreFoundByNameAndUnknownOnesAreReported) {
    EXPECT_NE(Font::Find("DejaVuSans-Bold"), nullptr);
    // Both lookups must return the same font object; the bold style check below compares pointers
    // and relies on this.
    EXPECT_EQ(Font::Find("DejaVuSans-Bold"), Font::Find("DejaVuSans-Bold"));
    EXPECT_EQ(Font::Find("NoSuchFont"), nullptr);
    Text bold;
    bold.fontStyle = Text::FontStyle::Bold;
    EXPECT_EQ(bold.activeFont(), Font::Find("DejaVuSans-Bold"));
    EXPECT_EQ(Font::FromBytes({1, 2, 3}, "junk"), nullptr);
}
