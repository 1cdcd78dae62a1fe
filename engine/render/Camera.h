#pragma once
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Ray.h"

#include <vector>

namespace engine::render {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    static void Describe(FieldTable<ViewportRect>& t);
};

// Screen points are pixels from the bottom-left corner of the screen, z the distance in front of
// the camera in world units; viewport points run 0..1 across the camera's own rectangle.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw in increasing depth order
    bool orthographic = false;
    float orthographicSize = 5;  // half the vertical extent
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    LayerMask cullingMask = LayerMask::Everything();
    ViewportRect rect;

    // The enabled camera tagged "MainCamera" (the first one to be enabled), or null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Starts on the near plane and runs through the screen point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
