#include "engine/net/ImageDecoder.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>

namespace engine::net {

std::optional<DecodedImage> DecodeImage(std::string_view bytes) {
    if (bytes.size() > INT_MAX) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    DecodedImage image{w, h, {}};
    // Files run top-down; textures start at the bottom. Flipped here rather than through stb's
    // flip setting, which is shared by every image load in the process.
    const size_t row = static_cast<size_t>(w) * 4;
    image.pixels.resize(row * h);
    for (int y = 0; y < h; ++y) {
        const stbi_uc* src = data + row * (h - 1 - y);
        std::copy(src, src + row, image.pixels.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    stbi_image_free(data);
    return image;
}

}  // namespace engine::net
