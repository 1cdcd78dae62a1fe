#pragma once
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace engine::render {

// RGBA32: four bytes a pixel. Alpha8: one coverage byte a pixel, drawn as the tint colour with
// that alpha (glyph atlases).
enum class TextureFormat { RGBA32, Alpha8 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// Widest and tallest image a file may hold (256 MB of RGBA at most).
inline constexpr int kMaxTextureSize = 8192;

// Pixels kept on the CPU, row 0 at the bottom; Apply() makes the device upload them again.
// As an asset it loads from PNG or JPEG files: Resources::Load<Texture2D>("textures/bark.png").
class Texture2D final : public Asset {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    // RGBA32 taking over pixels decoded elsewhere (four bytes a pixel, row 0 at the bottom),
    // so a large image costs no copy on the thread that makes the texture.
    Texture2D(int width, int height, std::vector<uint8_t>&& pixels);
    ~Texture2D() override;

    // PNG or JPEG from a file; logs and returns null when the file is missing or unreadable.
    static std::shared_ptr<Texture2D> Load(const std::filesystem::path& path);
    // Replaces size and pixels with a decoded PNG or JPEG (RGBA32); false when the bytes are not
    // an image or is larger than kMaxTextureSize on a side, leaving the texture as it was.
    bool LoadImage(std::span<const uint8_t> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int BytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 1; }

    std::span<uint8_t> pixels() { return pixels_; }
    std::span<const uint8_t> pixels() const { return pixels_; }
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    void Apply() { ++version_; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    uint64_t resourceId() const { return id_; }
    uint32_t version() const { return version_; }

private:
    int width_;
    int height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint32_t version_ = 1;
};

}  // namespace engine::render
