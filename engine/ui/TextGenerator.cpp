/*
 * Breaks text into lines, places each glyph and returns the result in canvas units. LayoutText
 * converts the rectangle to screen pixels, picks a font size (through BestFitSize when asked), and
 * has Measurer split the text. It then drops lines that do not fit, aligns the block and divides
 * by the scale at the end. Working in pixels allows glyph positions to be rounded to whole ones.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine::ui {
namespace {

// Half a pixel of room: a line measured to fit its rectangle exactly (a fitted text, whose
// width came back through canvas units) still fits after rounding.
constexpr float kSlack = 0.5f;

// Half-open range of indices into the text; the newline or the spaces at a wrap lie outside it.
struct Line {
    size_t begin = 0, end = 0;
};

// Measures at a single pixel size. It keeps a view and a reference, so the text and font must
// outlive it.
class Measurer {
public:
    Measurer(std::u32string_view text, Font& font, int pixelSize)
        : text_(text), font_(font), px_(pixelSize) {}

    // Includes kerning against the preceding character, so it must not be used for the first
    // character of a line, whose predecessor sits on another line.
    float Advance(size_t i) {
        float a = font_.GetGlyph(text_[i], px_).advance;
        if (i > 0) a += font_.Kerning(text_[i - 1], text_[i], px_);
        return a;
    }
    float Width(const Line& line) {
        size_t end = line.end;
        while (end > line.begin && text_[end - 1] == U' ') --end;  // trailing spaces do not count
        float w = 0;
        for (size_t i = line.begin; i < end; ++i)
            w += i == line.begin ? font_.GetGlyph(text_[i], px_).advance : Advance(i);
        return w;
    }

    // Greedy breaking of one paragraph [b, e) into lines no wider than maxWidth.
    void Break(size_t b, size_t e, float maxWidth, std::vector<Line>& lines) {
        size_t start = b;
        while (true) {
            float x = 0;
            size_t lastSpace = std::u32string_view::npos;
            size_t k = start;
            for (; k < e; ++k) {
                const float next =
                    x + (k == start ? font_.GetGlyph(text_[k], px_).advance : Advance(k));
                // A space never forces a break, so spaces may hang past the edge. Requiring k >
                // start puts at least one character on each line; otherwise a glyph wider than the
                // rectangle would loop forever.
                if (text_[k] != U' ' && next > maxWidth + kSlack && k > start) break;
                x = next;
                if (text_[k] == U' ' && k > start) lastSpace = k;
            }
            // An empty paragraph arrives here at once and adds an empty line, which keeps blank
            // lines in the height.
            if (k == e) {
                lines.push_back({start, e});
                return;
            }
            // Breaks at the last space, or inside the word when there is none. With 10-pixel
            // glyphs, no kerning and a width of 40, "aa bb" overflows at index 4, goes back to the
            // space at 2 and yields [0,2) and [3,5).
            const size_t lineEnd = lastSpace != std::u32string_view::npos ? lastSpace : k;
            lines.push_back({start, lineEnd});
            start = lineEnd;
            while (start < e && text_[start] == U' ') ++start;
            if (start == e) return;
        }
    }

    std::vector<Line> Lines(float maxWidth, bool wrap) {
        std::vector<Line> lines;
        size_t i = 0;
        while (true) {
            // A missing newline becomes the end of the text. "a\n" gives two lines, the second
            // empty, and empty text gives one.
            const size_t nl = std::min(text_.find(U'\n', i), text_.size());
            if (wrap)
                Break(i, nl, maxWidth, lines);
            else
                lines.push_back({i, nl});
            if (nl >= text_.size()) break;
            i = nl + 1;
        }
        return lines;
    }

private:
    std::u32string_view text_;
    Font& font_;
    int px_;
};

int PixelSize(float fontSize, float pixelsPerUnit) {
    return std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 1, 4096);
}

float BlockHeight(Font& font, int px, float lineSpacing, size_t lines) {
    if (lines == 0) return 0;
    // The first line takes ascent minus descent, and each further line adds one spaced step. With
    // ascent 12, descent -4 and a step of 18, three lines take 16 + 36 = 52.
    return font.Ascent(px) - font.Descent(px) +
           static_cast<float>(lines - 1) * font.LineHeight(px) * lineSpacing;
}

bool Fits(std::u32string_view text, Font& font, const TextSettings& s, int fontSize,
          const Vector2& sizePx) {
    const int px = PixelSize(static_cast<float>(fontSize), s.pixelsPerUnit);
    Measurer m(text, font, px);
    const auto lines = m.Lines(sizePx.x, s.wrap);
    if (BlockHeight(font, px, s.lineSpacing, lines.size()) > sizePx.y + kSlack) return false;
    // Unwrapped lines can be too wide, and so can a lone glyph wider than the rectangle even when
    // wrapping.
    return std::all_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return m.Width(l) <= sizePx.x + kSlack; });
}

int BestFitSize(std::u32string_view text, Font& font, const TextSettings& s,
                const Vector2& sizePx) {
    // A maximum below the minimum is raised to it, so the range is never empty.
    int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
    if (Fits(text, font, s, hi, sizePx)) return hi;
    while (lo < hi) {  // largest size that fits, the minimum when none does
        // Rounding up lets lo advance when the two are neighbours: 10 and 11 give 11, while
        // rounding down would repeat 10 forever. The search assumes that if a size fits, smaller
        // ones do too.
        const int mid = (lo + hi + 1) / 2;
        if (Fits(text, font, s, mid, sizePx))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace

TextLayout LayoutText(std::u32string_view text, Font& font, const TextSettings& s,
                      const Vector2& rectSize) {
    TextLayout layout;
    // The floor keeps the divisions by ppu below away from zero.
    const float ppu = std::max(s.pixelsPerUnit, 1e-3f);
    const Vector2 sizePx = rectSize * ppu;
    layout.fontSize = s.bestFit ? BestFitSize(text, font, s, sizePx) : s.fontSize;
    const int px = PixelSize(static_cast<float>(layout.fontSize), ppu);
    Measurer m(text, font, px);
    std::vector<Line> lines = m.Lines(sizePx.x, s.wrap);
    const float ascent = font.Ascent(px);
    const float lineStep = font.LineHeight(px) * s.lineSpacing;
    // Whole lines go from the bottom until the block fits, but the first stays even if it is too
    // tall.
    if (s.truncate)
        while (lines.size() > 1 &&
               BlockHeight(font, px, s.lineSpacing, lines.size()) > sizePx.y + kSlack)
            lines.pop_back();
    const float block = BlockHeight(font, px, s.lineSpacing, lines.size());
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so column 5 % 3 = 2
    // (right) and row 5 / 3 = 1 (middle).
    const int column = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    // Y points up, so this is the block's upper edge. For height 100 and block 40 it is 100, 70 or
    // 40 for upper, middle and lower.
    const float top = row == 0 ? sizePx.y : row == 1 ? (sizePx.y + block) * 0.5f : block;
    float widest = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const float width = m.Width(lines[li]);
        widest = std::max(widest, width);
        const float x0 = std::round(column == 0   ? 0
                                    : column == 1 ? (sizePx.x - width) * 0.5f
                                                  : sizePx.x - width);
        const float baseline = std::round(top - ascent - static_cast<float>(li) * lineStep);
        float pen = x0;
        for (size_t i = lines[li].begin; i < lines[li].end; ++i) {
            if (i > lines[li].begin) pen += font.Kerning(text[i - 1], text[i], px);
            const Font::Glyph& g = font.GetGlyph(text[i], px);
            // A glyph without a page draws nothing but still moves the pen.
            if (g.page) {
                // Only the drawn position is rounded; the pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const Vector2 p = Vector2{std::round(pen), baseline} + g.offset;
                layout.glyphs.push_back(
                    {{p.x / ppu, p.y / ppu, g.size.x / ppu, g.size.y / ppu}, g.uv, g.page});
            }
            pen += g.advance;
        }
    }
    layout.lineCount = static_cast<int>(lines.size());
    layout.size = Vector2{widest, block} / ppu;
    return layout;
}

}  // namespace engine::ui
