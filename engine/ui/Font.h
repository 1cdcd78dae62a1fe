#pragma once
// A TrueType font rasterised on demand into glyph atlases (Alpha8 textures the UI batch draws
// as coverage masks). Glyphs are cached per pixel size, so text drawn at the screen's scale
// stays crisp.
//
// Fonts are found by name: "DejaVuSans", "DejaVuSans-Bold" (a file "fonts/<name>.ttf" below the
// assets first, then the system's DejaVu folder), or by an asset path to a .ttf file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UIBatch.h"

namespace engine::ui {

class Font final : public Asset {
public:
    // Pixel extents of one glyph at one size; y up from the baseline.
    struct Glyph {
        Vector2 offset{0};  // lower-left corner of the bitmap relative to the pen
        Vector2 size{0};
        float advance = 0;
        const render::Texture2D* page = nullptr;  // null for glyphs with no pixels (space)
        render::UIRect uv;
    };

    // Null, with an error line, when no such font can be read.
    static std::shared_ptr<Font> Find(std::string_view nameOrPath);
    static std::shared_ptr<Font> Default();  // DejaVu Sans
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string name);
    ~Font() override;

    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize) const;
    float Ascent(int pixelSize) const;   // above the baseline, positive
    float Descent(int pixelSize) const;  // below the baseline, negative
    float LineHeight(int pixelSize) const;
    bool HasCharacter(char32_t codepoint) const;

private:
    struct Impl;
    Font();
    std::unique_ptr<Impl> impl_;
};

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::ui

// A font name or asset path in scene files ("DejaVuSans-Bold").
template <>
struct engine::FieldIO<std::shared_ptr<engine::ui::Font>> {
    static void Read(const Json& j, std::shared_ptr<engine::ui::Font>& out, LoadContext& ctx);
};
