#pragma once
#include "engine/core/Math.h"

namespace engine {

// A touch lives Began (the frame it lands), then Moved or Stationary each frame, and ends with
// one frame of Ended (lifted) or Canceled (taken away by the system).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;       // stable for the touch's life; the lowest free number when it lands
    Vector2 position{0, 0};  // screen pixels from the bottom-left corner
    Vector2 deltaPosition{0, 0};  // movement since the last frame
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
