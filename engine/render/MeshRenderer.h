#pragma once
#include "engine/render/Renderer.h"

#include <cstddef>

namespace engine::render {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object, or its coarser levels of detail further
// away; nothing beyond maxDrawDistance (0: no limit).
class MeshRenderer : public Renderer {
public:
    float maxDrawDistance = 0;

    // For scenery whose object will not move, turn, scale or change its mesh again: its world
    // box is taken now (or when it is next enabled), and cameras cull it through the static
    // grid instead of one renderer at a time.
    void MakeStatic();
    bool isStatic() const { return static_; }

    Bounds worldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    // The grid's part of Collect: `box` is the world box it holds, and the view sees it.
    void CollectStatic(RenderQueue& queue, const RenderView& view, const Bounds& box) const;
    bool TakesFrameSteps() const override { return false; }

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class StaticRendererGrid;
    static constexpr size_t kNotInGrid = static_cast<size_t>(-1);

    // Every camera asks each frame; the component search is the costliest part of culling.
    const MeshFilter* Filter() const;
    void AddSeen(RenderQueue& queue, const RenderView& view, const MeshFilter& filter,
                 const Bounds& box, const Matrix4x4& model) const;
    void LeaveGrid();

    mutable Ref<MeshFilter> filter_;
    bool static_ = false;
    size_t staticSlot_ = kNotInGrid;
};

}  // namespace engine::render
