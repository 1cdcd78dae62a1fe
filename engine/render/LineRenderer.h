#pragma once
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::render {

// A polyline drawn as a camera-facing ribbon, width and colour blended from start to end.
class LineRenderer : public Renderer {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;  // otherwise points are in the object's local space

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions);

    Bounds worldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    bool TakesFrameSteps() const override { return false; }

protected:
    const Material& DefaultMaterial() const override { return DefaultLineMaterial(); }

private:
    friend struct LineRendererFields;
    Vector3 WorldPoint(int index) const;
    std::vector<Vector3> positions_;
    std::vector<StripPoint> strip_;
};

}  // namespace engine::render
