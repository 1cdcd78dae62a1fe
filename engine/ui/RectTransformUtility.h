#pragma once
#include "engine/core/Math.h"

namespace engine::render {
class Camera;
}

namespace engine::ui {

class RectTransform;

// Conversions between screen points (pixels from the bottom-left corner) and UI rectangles.
// Overlay canvases pass no camera; with a camera the point is cast as a ray from it.
struct RectTransformUtility {
    // The point on the rectangle's plane under the screen point, in the rectangle's local
    // space; false when the plane is edge-on (or behind the camera).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint,
                                                   const render::Camera* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint,
                                                   const render::Camera* camera,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const render::Camera* camera = nullptr);
};

// The centre of the rectangle on screen, in pixels: where a finger taps it.
Vector2 ScreenCenterOf(const RectTransform& rect);

}  // namespace engine::ui
