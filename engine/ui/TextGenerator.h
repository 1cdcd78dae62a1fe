#pragma once
// Lays UTF-32 text out in a rectangle: lines broken at spaces (or inside a word too long for
// a line), aligned, truncated or left to overflow, with an optional best-fit size.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UIBatch.h"

namespace engine::ui {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextSettings {
    int fontSize = 14;  // canvas units
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // false: lines run past the right edge
    bool truncate = true;  // false: lines run past the bottom edge
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float pixelsPerUnit = 1;  // screen pixels per canvas unit: glyphs rasterise at this scale
};

struct TextGlyph {
    Rect rect;  // relative to the layout rectangle's lower-left corner, canvas units
    render::UIRect uv;
    const render::Texture2D* page = nullptr;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;
    int fontSize = 0;  // the size used (best fit changes it)
    int lineCount = 0;
    Vector2 size{0};  // extent of the laid-out lines, canvas units
};

TextLayout LayoutText(std::u32string_view text, Font& font, const TextSettings& settings,
                      const Vector2& rectSize);

}  // namespace engine::ui
