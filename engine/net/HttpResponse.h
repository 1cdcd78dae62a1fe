#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine::net {

// Limits every transfer runs under; a call names only what differs.
struct HttpOptions {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    int maxRedirects = 5;
    size_t maxBytes = 1 << 20;  // a longer answer is stopped and reported as capped
    Ref<Object> owner{};        // when set, nothing is delivered once it is gone
};

// What a transfer came back with. `error` is empty when an answer arrived in full, whatever its
// status; otherwise it says why not, and the body is empty.
struct HttpResponse {
    long status = 0;  // 0 when no answer arrived
    std::string body;
    std::string error;
    bool timedOut = false;
    bool capped = false;
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// Four bytes a pixel, row 0 at the bottom: the layout of render::Texture2D, so the bytes copy
// straight into one.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A 2xx answer whose body is not a PNG or JPEG carries an error and no image.
struct ImageResponse : HttpResponse {
    DecodedImage image;
};

}  // namespace engine::net
