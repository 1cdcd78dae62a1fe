#include "engine/render/Texture2D.h"

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

#include <stb_image.h>

#include <algorithm>
#include <limits>

namespace engine::render {
namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f);
}

[[maybe_unused]] const bool kLoaderRegistered = [] {
    Resources::RegisterLoader<Texture2D>(
        [](const std::filesystem::path& file) { return Texture2D::Load(file); });
    return true;
}();

// The decoder also takes formats without a signature (TGA): a few stray bytes could claim
// megapixels. Textures are PNG or JPEG files, so only those signatures are decoded.
bool IsPngOrJpeg(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
    const auto startsWith = [&](std::span<const uint8_t> magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    return startsWith(kPng) || startsWith(kJpeg);
}

// The system's stb_image (2.27) trusts the code counts of a JPEG's Huffman tables and writes past
// its tables when they add up to more than 256. Every table stb could read is checked first:
// segments are walked by their lengths, entropy-coded data byte by byte to the next marker.
bool JpegTablesFit(std::span<const uint8_t> b) {
    const size_t n = b.size();
    size_t i = 2;
    while (i < n) {
        if (b[i++] != 0xff) continue;
        while (i < n && b[i] == 0xff) ++i;
        if (i >= n) break;
        const uint8_t marker = b[i++];
        const bool bare = marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
        if (bare) continue;
        if (marker == 0xd9 || i + 2 > n) break;
        const size_t length = static_cast<size_t>(b[i] << 8 | b[i + 1]);
        if (marker == 0xc4) {
            // Tables as stb reads them: a class byte, 16 counts, then that many symbols; bytes
            // past the end read as 0.
            long left = static_cast<long>(length) - 2;
            for (size_t p = i + 2; left > 0 && p < n;) {
                int codes = 0;
                for (size_t k = p + 1; k <= p + 16 && k < n; ++k) codes += b[k];
                if (codes > 256) return false;
                p += 17 + static_cast<size_t>(codes);
                left -= 17 + codes;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : Asset(),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      id_(NextResourceId()) {
    pixels_.assign(static_cast<size_t>(width_) * height_ * BytesPerPixel(), 255);
}

Texture2D::Texture2D(int width, int height, std::vector<uint8_t>&& pixels)
    : Asset(),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(TextureFormat::RGBA32),
      pixels_(std::move(pixels)),
      id_(NextResourceId()) {
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 255);
}

Texture2D::~Texture2D() {
    Device().ReleaseTexture(id_);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& path) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes) {
        Log::Error("Texture file not found: " + path.string());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (!texture->LoadImage(*bytes)) {
        Log::Error("Texture file is not a readable image: " + path.string());
        return nullptr;
    }
    return texture;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) || !IsPngOrJpeg(bytes))
        return false;
    const int size = static_cast<int>(bytes.size());
    if (bytes[0] == 0xff && !JpegTablesFit(bytes)) {
        Log::Error("A JPEG with Huffman tables of more than 256 codes is refused");
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The header is checked first: a few bytes can claim gigabytes of pixels.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) return false;
    if (w > kMaxTextureSize || h > kMaxTextureSize) {
        Log::Error("An image of " + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels is larger than " + std::to_string(kMaxTextureSize) + " on a side");
        return false;
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!data) return false;
    width_ = w;
    height_ = h;
    format_ = TextureFormat::RGBA32;
    // Files run top-down; our rows start at the bottom. Flipped here rather than through stb's
    // flip setting, which would change every other image load on this thread.
    const size_t row = static_cast<size_t>(w) * 4;
    pixels_.resize(row * h);
    for (int y = 0; y < h; ++y) {
        const stbi_uc* src = data + row * (h - 1 - y);
        std::copy(src, src + row, pixels_.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    stbi_image_free(data);
    Apply();
    return true;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * BytesPerPixel()];
    if (format_ == TextureFormat::Alpha8) {
        p[0] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * BytesPerPixel()];
    if (format_ == TextureFormat::Alpha8) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::Fill(const Color& c) {
    if (format_ == TextureFormat::Alpha8) {
        std::fill(pixels_.begin(), pixels_.end(), ToByte(c.a));
        return;
    }
    const uint8_t texel[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy_n(texel, 4, &pixels_[i]);
}

}  // namespace engine::render
