#pragma once
#include <optional>
#include <string_view>

#include "engine/net/HttpResponse.h"

namespace engine::net {

// PNG or JPEG bytes to RGBA pixels with row 0 at the bottom; nothing when they are not an image.
std::optional<DecodedImage> DecodeImage(std::string_view bytes);

}  // namespace engine::net
