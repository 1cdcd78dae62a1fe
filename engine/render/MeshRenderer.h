#pragma once
#include "engine/render/Renderer.h"

namespace engine::render {

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    Bounds worldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    bool TakesFrameSteps() const override { return false; }
};

}  // namespace engine::render
