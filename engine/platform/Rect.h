#pragma once

namespace engine {

// A rectangle in screen pixels.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
