/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the list in enabling order, which decides the camera that main
 * returns. World points pass through the view and projection matrices to viewport coordinates,
 * then through rect to pixels; the way back undoes these steps, using z as the distance in front
 * of the camera. Rays are built from two points converted back in this way, one at each clip
 * distance.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine::render {
namespace {

// The pointers are not owned. Being a function-local static, the list exists by the time the first
// camera adds itself.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void ViewportRect::Describe(FieldTable<ViewportRect>& t) {
    t.Field("x", &ViewportRect::x)
        .Field("y", &ViewportRect::y)
        .Field("width", &ViewportRect::width)
        .Field("height", &ViewportRect::height);
}

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Enabled();
}

// Destroyed objects leave the list even when no disable step ran.
Camera::~Camera() {
    std::erase(Enabled(), this);
}

void Camera::OnEnable() {
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

int Camera::pixelWidth() const {
    // Adding 0.5 rounds to the nearest pixel: half of a 1365 pixel screen is 682.5, which gives
    // 683. The minimum of 1 keeps aspect from dividing by zero.
    return std::max(1, static_cast<int>(Screen::width() * rect.width + 0.5f));
}

int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(Screen::height() * rect.height + 0.5f));
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // A rigid transform: the camera's scale never stretches the view.
    const Matrix4x4 cameraToWorld =
        glm::translate(Matrix4x4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The view matrix is the inverse of the camera's pose, so a point 10 units straight ahead of
    // the camera comes out as (0, 0, 10).
    return glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::projectionMatrix() const {
    // The near plane is held above zero and the far plane beyond it, because equal planes would
    // divide by zero in the matrix. With near 0.3 and far 0.1, far becomes 0.301.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        // LH puts +z in front of the camera, and NO maps depth to -1..1, OpenGL's default clip
        // range.
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), aspect(), n,
                                 f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix() * view;
    // In perspective w equals the view distance, so a point level with the camera would divide by
    // zero. Behind the camera w is negative and x and y come out mirrored; callers can tell by the
    // negative z.
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    // The returned z is the view-space distance, not the clip depth, which is what
    // ViewportToWorldPoint expects back.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    // For a camera on the right half of a 1280 pixel screen (rect.x 0.5, width 0.5), viewport x
    // 0.5 becomes (0.5 + 0.25) * 1280 = 960.
    return {(rect.x + v.x * rect.width) * Screen::width(),
            (rect.y + v.y * rect.height) * Screen::height(), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    // A screen not yet sized, or a camera rect of no size, must not divide by zero.
    const float w = static_cast<float>(std::max(Screen::width(), 1));
    const float h = static_cast<float>(std::max(Screen::height(), 1));
    return {(s.x / w - rect.x) / std::max(rect.width, 1e-6f),
            (s.y / h - rect.y) / std::max(rect.height, 1e-6f), s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Vector2 ndc{v.x * 2 - 1, v.y * 2 - 1};
    Vector3 view{0, 0, v.z};
    if (orthographic) {
        view.x = ndc.x * orthographicSize * aspect();
        view.y = ndc.y * orthographicSize;
    } else {
        // Half the view's height at distance 1. At 60 degrees it is about 0.577, so at z 10 the
        // top edge lies about 5.77 above the centre; at z 0 every viewport point falls on the
        // camera itself.
        const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
        view.x = ndc.x * halfHeight * aspect() * v.z;
        view.y = ndc.y * halfHeight * v.z;
    }
    return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(view, 1));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // Both points share x and y and differ only in distance, so their difference is the viewing
    // direction: spreading out from the eye in perspective, parallel to the camera's forward axis
    // in orthographic.
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, farClipPlane});
    return {nearPoint, math::Normalized(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine::render

using engine::render::Camera;
using engine::render::CameraClearFlags;
// Pairs each enumerator with its name; a value added to CameraClearFlags needs its pair added here
// too.
LONGSHOT_ENUM_NAMES(CameraClearFlags, {"Skybox", CameraClearFlags::Skybox},
                    {"SolidColor", CameraClearFlags::SolidColor},
                    {"Depth", CameraClearFlags::Depth}, {"Nothing", CameraClearFlags::Nothing});

// Lists each public data member of Camera under its own name, so renaming or adding one means a
// change here as well.
LONGSHOT_REGISTER_TYPE(Camera) {
    type.Base<engine::Component>();
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("depth", &Camera::depth);
    type.Field("orthographic", &Camera::orthographic);
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("clearFlags", &Camera::clearFlags);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("cullingMask", &Camera::cullingMask);
    type.Field("rect", &Camera::rect);
}
