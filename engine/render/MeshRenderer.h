#pragma once
#include "engine/render/Renderer.h"

namespace engine::render {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object, or its coarser levels of detail further
// away; nothing beyond maxDrawDistance (0: no limit).
class MeshRenderer : public Renderer {
public:
    float maxDrawDistance = 0;

    Bounds worldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    bool TakesFrameSteps() const override { return false; }

private:
    // Every camera asks each frame; the component search is the costliest part of culling.
    const MeshFilter* Filter() const;
    mutable Ref<MeshFilter> filter_;
};

}  // namespace engine::render
