#pragma once
#include "engine/render/Renderer.h"

#include <deque>
#include <optional>
#include <vector>

namespace engine::render {

// A ribbon behind a moving object: a point is dropped each frame the object has moved
// minVertexDistance, and points older than `time` seconds (game time) fall away.
class TrailRenderer : public Renderer {
public:
    float time = 5;
    float startWidth = 0.1f;  // at the object
    float endWidth = 0;       // at the oldest point
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    // Forgets every point, so the next one starts a new trail.
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }

    void LateUpdate() override;
    void OnEnable() override;
    Bounds worldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;

protected:
    const Material& DefaultMaterial() const override { return DefaultLineMaterial(); }

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::deque<Point> points_;
    std::optional<Vector3> lastDrop_;
    std::vector<StripPoint> strip_;
};

}  // namespace engine::render
