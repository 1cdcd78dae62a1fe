#pragma once
// A text label: UTF-8, DejaVu Sans unless another font is set, laid out in its rectangle.
// `outlineWidth` (canvas units) draws an outline in `outlineColor` behind the letters.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

namespace engine::ui {

class Text : public Graphic {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    std::string text;
    std::shared_ptr<Font> font;  // null: DejaVu Sans in `fontStyle`
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color outlineColor{0, 0, 0, 0.5f};
    float outlineWidth = 0;

    // The font drawn with: `font`, or DejaVu Sans in the style.
    std::shared_ptr<Font> activeFont() const;
    // The extent of the string in canvas units, on one line per line break, or wrapped at
    // `width` when the text wraps; the font size as set (best fit aside).
    Vector2 PreferredSize(float width) const;
    // The layout at the given canvas scale (cached while nothing changes).
    const TextLayout& Layout(float pixelsPerUnit) const;

protected:
    void Populate(UIDrawContext& context, const Rect& rect) const override;

private:
    struct CacheKey {
        std::string text;
        const Font* font = nullptr;
        TextSettings settings;
        Vector2 size{0};
        bool operator==(const CacheKey& o) const;
    };
    TextSettings Settings(float pixelsPerUnit) const;

    mutable CacheKey cacheKey_;
    mutable TextLayout cache_;
    mutable bool cached_ = false;
};

}  // namespace engine::ui
