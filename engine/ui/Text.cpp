/*
 * Draws a string as textured glyph rectangles. Populate asks Layout for positioned glyphs, and
 * Layout calls LayoutText only when the text, font, settings or rectangle size differ from the
 * cached key. PreferredSize measures separately and leaves that cache alone. Both take their font
 * from activeFont and their options from Settings, so measuring and drawing agree on them.
 */
#include "engine/ui/Text.h"

#include <array>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

// A setting that affects glyph positions must be compared here, or Layout returns a stale result.
// Colours and outline are left out because they only matter when drawing; fontStyle counts through
// the font it selects.
bool Text::CacheKey::operator==(const CacheKey& o) const {
    const TextSettings& a = settings;
    const TextSettings& b = o.settings;
    return text == o.text && font == o.font && size == o.size && a.fontSize == b.fontSize &&
           a.lineSpacing == b.lineSpacing && a.alignment == b.alignment && a.wrap == b.wrap &&
           a.truncate == b.truncate && a.bestFit == b.bestFit && a.minSize == b.minSize &&
           a.maxSize == b.maxSize && a.pixelsPerUnit == b.pixelsPerUnit;
}

std::shared_ptr<Font> Text::activeFont() const {
    if (font) return font;
    // Indexed by the FontStyle value, so the order must match the enum: BoldAndItalic is 3 and
    // picks the last name.
    static const std::array<const char*, 4> kStyles{"DejaVuSans", "DejaVuSans-Bold",
                                                    "DejaVuSans-Oblique", "DejaVuSans-BoldOblique"};
    auto styled = Font::Find(kStyles[static_cast<size_t>(fontStyle)]);
    return styled ? styled : Font::Default();
}

TextSettings Text::Settings(float pixelsPerUnit) const {
    TextSettings s;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

Vector2 Text::PreferredSize(float width) const {
    const std::shared_ptr<Font> f = activeFont();
    if (!f || text.empty()) return Vector2{0};
    const Canvas* c = canvas();
    TextSettings s = Settings(c ? c->scale() : 1);
    // Best fit would change the size being measured, and truncation against the zero height passed
    // below would leave just the first line.
    s.bestFit = false;
    s.truncate = false;
    // A width of zero or less means no limit: wrapping is turned off and a very large width stands
    // in for the rectangle.
    const bool wraps = s.wrap && width > 0;
    s.wrap = wraps;
    return LayoutText(DecodeUtf8(text), *f, s, {wraps ? width : 1e6f, 0}).size;
}

const TextLayout& Text::Layout(float pixelsPerUnit) const {
    const std::shared_ptr<Font> f = activeFont();
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    // The size is part of the key but the position is not, since glyphs are stored relative to the
    // rectangle's corner and moving the text needs no new layout.
    CacheKey key{text, f.get(), Settings(pixelsPerUnit), {r.width, r.height}};
    if (cached_ && key == cacheKey_) return cache_;
    cache_ = f ? LayoutText(DecodeUtf8(text), *f, key.settings, key.size) : TextLayout{};
    cacheKey_ = std::move(key);
    cached_ = true;
    return cache_;
}

void Text::Populate(UIDrawContext& context, const Rect& rect) const {
    if (text.empty()) return;
    const TextLayout& layout = Layout(context.canvasScale());
    // Whole-pixel placement keeps glyph texels on screen pixels when nothing rotates them.
    Vector2 snap{0};
    const Matrix4x4& m = context.localToScreen();
    // These two matrix entries are zero when the x and y axes are not mixed on screen. The scale
    // test guards the division below.
    if (m[0].y == 0 && m[1].x == 0 && context.pixelScale() > 0) {
        const Vector2 origin = Vector2(m * Vector4(rect.x, rect.y, 0, 1));
        // The shift is found in pixels and converted back to canvas units: an origin at 10.3 with
        // a pixel scale of 2 moves by -0.3 / 2 = -0.15.
        snap = (glm::round(origin) - origin) / context.pixelScale();
    }
    auto draw = [&](const Vector2& offset, const Color& c) {
        for (const TextGlyph& g : layout.glyphs)
            context.Rect({rect.x + g.rect.x + offset.x, rect.y + g.rect.y + offset.y, g.rect.width,
                          g.rect.height},
                         c, g.page, g.uv);
    };
    // Eight copies, 45 degrees apart, go down before the letters so that the fill covers their
    // middle. The outline's alpha is multiplied by the text's, so 0.5 on half-transparent text
    // gives 0.25 and both fade together.
    if (outlineWidth > 0 && outlineColor.a > 0) {
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * math::Deg2Rad * 45;
            draw(snap + Vector2{std::cos(a), std::sin(a)} * outlineWidth,
                 {outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a});
        }
    }
    draw(snap, color);
}

// StyledField marks what the scene file wrote so that a style leaves it alone; the string itself
// is a plain field and gets no mark.
LONGSHOT_REGISTER_TYPE(Text) {
    type.Base<Graphic>();
    type.Field("text", &Text::text);
    StyledField(type, "font", &Text::font);
    StyledField(type, "fontStyle", &Text::fontStyle);
    StyledField(type, "fontSize", &Text::fontSize);
    StyledField(type, "lineSpacing", &Text::lineSpacing);
    StyledField(type, "alignment", &Text::alignment);
    StyledField(type, "horizontalOverflow", &Text::horizontalOverflow);
    StyledField(type, "verticalOverflow", &Text::verticalOverflow);
    StyledField(type, "resizeTextForBestFit", &Text::resizeTextForBestFit);
    StyledField(type, "resizeTextMinSize", &Text::resizeTextMinSize);
    StyledField(type, "resizeTextMaxSize", &Text::resizeTextMaxSize);
    StyledField(type, "outlineColor", &Text::outlineColor);
    StyledField(type, "outlineWidth", &Text::outlineWidth);
}

}  // namespace engine::ui
