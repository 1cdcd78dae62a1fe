/*
 * Turns TrueType data into positioned, textured glyphs, and UTF-8 text into the code points used
 * to look them up. Find resolves a name to a file, and FromBytes parses it into a Font that a
 * process-wide cache then shares. GetGlyph rasterises a glyph the first time a code point and size
 * are asked for: stb_truetype draws the bitmap, stb_rect_pack picks its spot in an atlas page, and
 * the result is kept in the font's glyph map. The metric methods read font units from the same
 * parsed data and scale them to pixels. Scene loading enters through FieldIO, which reports a
 * failed lookup as a field error.
 */
#include "engine/ui/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine::ui {
namespace {

constexpr int kPageSize = 1024;
constexpr size_t kMaxPages = 8;
constexpr int kPadding = 1;  // empty texels around each glyph keep bilinear sampling clean
const char* const kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";

// The packer holds pointers into `nodes` and into itself, so a page must stay at one address once
// initialised; Impl therefore keeps pages behind unique_ptr.
struct Page {
    std::unique_ptr<render::Texture2D> texture;
    stbrp_context packer{};
    std::vector<stbrp_node> nodes;
};

// The code point sits above the low 16 bits of the size: 'A' (65) at 32 pixels gives 65 * 65536 +
// 32 = 4259872.
uint64_t GlyphKey(char32_t codepoint, int pixelSize) {
    return (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint16_t>(pixelSize);
}

// std::less<> lets Find look up a string_view without building a string. The cache holds owning
// pointers, so a font found once stays loaded when its users let go.
std::map<std::string, std::shared_ptr<Font>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

std::optional<std::filesystem::path> LocateFont(std::string_view nameOrPath) {
    // A name ending in ".ttf" is taken as an asset path only and never falls back to the system
    // folder.
    if (nameOrPath.ends_with(".ttf")) return Resources::Locate(nameOrPath);
    const std::string file = std::string(nameOrPath) + ".ttf";
    if (auto bundled = Resources::Locate("fonts/" + file)) return bundled;
    const std::filesystem::path system = std::filesystem::path(kSystemFontFolder) / file;
    if (std::filesystem::exists(system)) return system;
    return std::nullopt;
}

}  // namespace

struct Font::Impl {
    // `info` points into this buffer instead of copying it, so the bytes must live as long as
    // `info` and must not be resized.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    std::vector<std::unique_ptr<Page>> pages;
    std::unordered_map<uint64_t, Glyph> glyphs;
    bool full = false;

    float Scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    }
    Page& AddPage() {
        auto page = std::make_unique<Page>();
        page->texture = std::make_unique<render::Texture2D>(kPageSize, kPageSize,
                                                            render::TextureFormat::Alpha8);
        page->texture->Fill(Color::Clear());
        // One node per texel of page width lets the packer work without rounding widths up. The
        // resize must come before stbrp_init_target, which keeps the data pointer.
        page->nodes.resize(kPageSize);
        stbrp_init_target(&page->packer, kPageSize, kPageSize, page->nodes.data(),
                          static_cast<int>(page->nodes.size()));
        pages.push_back(std::move(page));
        return *pages.back();
    }
    // A free spot for a w×h bitmap, adding pages up to the limit.
    Page* Place(int w, int h, stbrp_rect& placed) {
        placed = {};
        // The reserved box includes the border on both sides: a 10×12 bitmap takes 12×14 texels.
        placed.w = w + 2 * kPadding;
        placed.h = h + 2 * kPadding;
        // Only the newest page is tried; space left on earlier pages is not revisited.
        if (!pages.empty() && stbrp_pack_rects(&pages.back()->packer, &placed, 1))
            return pages.back().get();
        if (pages.size() >= kMaxPages) {
            if (!full) Log::Warning("Font atlas is full; further glyphs are not drawn");
            full = true;
            return nullptr;
        }
        Page& page = AddPage();
        return stbrp_pack_rects(&page.packer, &placed, 1) ? &page : nullptr;
    }
    Glyph Rasterise(char32_t codepoint, int pixelSize);
};

Font::Glyph Font::Impl::Rasterise(char32_t codepoint, int pixelSize) {
    Glyph glyph;
    // The scale maps the em square to pixelSize: with 2048 units per em and size 32 it is 1/64, so
    // an advance of 1024 units becomes 16 pixels.
    const float scale = Scale(pixelSize);
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // Blank glyphs, and below those that found no spot, return with their advance set and no page,
    // so the pen still moves on.
    if (w <= 0 || h <= 0) return glyph;
    stbrp_rect spot;
    Page* page = Place(w, h, spot);
    if (!page) return glyph;
    std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, scale, scale, index);
    // The bitmap runs top-down; texture rows run bottom-up.
    std::span<uint8_t> texels = page->texture->pixels();
    const int left = spot.x + kPadding, bottom = spot.y + kPadding;
    for (int row = 0; row < h; ++row) {
        // Flips the rows: with h = 3 and bottom = 1, bitmap row 0 lands in texel row 3 and row 2
        // in texel row 1.
        uint8_t* dst = &texels[static_cast<size_t>(bottom + h - 1 - row) * kPageSize + left];
        std::copy_n(&bitmap[static_cast<size_t>(row) * w], w, dst);
    }
    page->texture->Apply();
    // stb's box has y pointing down, so its lower edge y1 is negated: a descender reaching 4
    // pixels below the baseline (y1 = 4) gets offset y = -4.
    glyph.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
    glyph.size = {static_cast<float>(w), static_cast<float>(h)};
    glyph.page = page->texture.get();
    constexpr float inv = 1.0f / kPageSize;
    glyph.uv = {left * inv, bottom * inv, w * inv, h * inv};
    return glyph;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, std::string name) {
    std::shared_ptr<Font> font(new Font());
    // The bytes move to their final home before the pointer is taken, because stbtt_InitFont
    // stores it. Empty data gets offset -1 and is never parsed.
    font->impl_->bytes = std::move(bytes);
    const unsigned char* data = font->impl_->bytes.data();
    const int offset = font->impl_->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, data, offset)) {
        Log::Error("Font \"" + name + "\" is not a TrueType font");
        return nullptr;
    }
    font->SetName(std::move(name));
    return font;
}

std::shared_ptr<Font> Font::Find(std::string_view nameOrPath) {
    auto& cache = Cache();
    if (auto it = cache.find(nameOrPath); it != cache.end()) return it->second;
    const auto file = LocateFont(nameOrPath);
    if (!file) {
        Log::Error("Font \"" + std::string(nameOrPath) + "\" not found");
        return nullptr;
    }
    auto bytes = ReadFileBytes(*file);
    if (!bytes) {
        Log::Error("Font file " + file->string() + " cannot be read");
        return nullptr;
    }
    auto font = FromBytes(std::move(*bytes), std::string(nameOrPath));
    // Only successes are cached, under the name as given, so a failed name is searched for again
    // on the next call.
    if (font) cache.emplace(std::string(nameOrPath), font);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static const std::shared_ptr<Font> font = Find("DejaVuSans");
    return font;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
    const uint64_t key = GlyphKey(codepoint, pixelSize);
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
    // Unordered_map references survive rehashing, so the returned glyph stays valid while later
    // ones are added. Glyphs without a page are stored too and not rasterised again.
    return impl_->glyphs.emplace(key, impl_->Rasterise(codepoint, pixelSize)).first->second;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           impl_->Scale(pixelSize);
}

float Font::Ascent(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * impl_->Scale(pixelSize);
}

float Font::Descent(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    return static_cast<float>(descent) * impl_->Scale(pixelSize);
}

float Font::LineHeight(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // Descent is negative, so subtracting it adds its depth: 1900 - (-500) + 0 = 2400 units, or
    // 37.5 pixels at a scale of 1/64.
    return static_cast<float>(ascent - descent + gap) * impl_->Scale(pixelSize);
}

bool Font::HasCharacter(char32_t codepoint) const {
    // Index 0 is the font's missing-glyph shape, which Rasterise draws for characters the font
    // lacks.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80           ? 1
                           : (b >> 5) == 0x6  ? 2
                           : (b >> 4) == 0xE  ? 3
                           : (b >> 3) == 0x1E ? 4
                                              : 0;
        // Keeps the lead byte's payload bits; each continuation byte adds six more. C3 A9 starts
        // as 3 and becomes (3 << 6) | 0x29 = U+00E9.
        char32_t cp = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(valid ? cp : U'\uFFFD');
        // A bad sequence consumes one byte only, so decoding resumes at the next: C3 41 gives
        // U+FFFD, then 'A'.
        i += valid ? length : 1;
    }
    return out;
}

}  // namespace engine::ui

namespace engine {

void FieldIO<std::shared_ptr<ui::Font>>::Read(const Json& j, std::shared_ptr<ui::Font>& out,
                                              LoadContext&) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) throw FieldError("expected a font name");
    // `out` is replaced before the check, so it is already null when the error is thrown.
    out = ui::Font::Find(j.get<std::string>());
    if (!out) throw FieldError("cannot load font \"" + j.get<std::string>() + "\"");
}

}  // namespace engine
