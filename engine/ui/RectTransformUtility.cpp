/*
 * Casts a screen point as a ray onto a rectangle's plane, then takes the hit into local space and
 * tests it against the bounds. Each conversion builds on the previous one and passes its failure
 * on; the output argument is written only on success.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const render::Camera* camera,
                                                              Vector3& worldPoint) {
    // Overlay canvases look straight down +z at screen pixels.
    Ray ray{{screenPoint.x, screenPoint.y, 0}, math::Forward};
    if (camera) ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    const Matrix4x4& m = rect.localToWorldMatrix();
    // The first two matrix columns are the rectangle's local x and y axes in world space, so the
    // normal's length is the area of their unit square after scaling.
    const Vector3 normal = glm::cross(Vector3(m[0]), Vector3(m[1]));
    const float denominator = glm::dot(normal, ray.direction);
    const float area = glm::length(normal);  // zero for a rectangle scaled flat
    // The ray test is relative to the area, so a small scale alone does not make a rectangle count
    // as edge-on.
    if (area < 1e-12f || std::fabs(denominator) < 1e-6f * area) return false;
    // The fourth column is the pivot's world position, a point known to lie on the plane.
    const float distance = glm::dot(Vector3(m[3]) - ray.origin, normal) / denominator;
    // Without a camera a negative distance is accepted, so an overlay rectangle at negative z can
    // still be hit.
    if (camera && distance < 0) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const render::Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vector2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vector2& screenPoint,
                                                        const render::Camera* camera) {
    Vector2 p;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, p)) return false;
    // Comparing in local space makes the test hold for rotated and scaled rectangles. The borders
    // count as inside, so a point on an edge shared by two rectangles is in both.
    const Rect r = rect.rect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

Vector2 ScreenCenterOf(const RectTransform& rect) {
    // Corners 0 and 2 are opposite, so their midpoint is the centre even when the rectangle is
    // rotated.
    const auto corners = rect.worldCorners();
    return Vector2(corners[0] + corners[2]) * 0.5f;
}

}  // namespace engine::ui
