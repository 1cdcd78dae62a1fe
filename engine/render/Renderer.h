#pragma once
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"

#include <memory>
#include <span>
#include <vector>

namespace engine::render {

// Base of everything the cameras draw. Only enabled renderers on active objects take part.
class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial;
    int sortingOrder = 0;  // blended work draws in increasing order

    // This renderer's own copy of its material, made on first use; changes touch no other.
    Material& material();
    // The material the renderer draws with: the shared one, or the default for its kind.
    const Material& drawMaterial() const;

    // World-space box for culling; an empty box is never culled.
    virtual Bounds worldBounds() const { return {}; }
    virtual void Collect(RenderQueue& queue, const RenderView& view) = 0;

    static const std::vector<Renderer*>& enabledRenderers();

    ~Renderer() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual const Material& DefaultMaterial() const;
    // Takes the renderer off the list the cameras walk; false when it was not on it.
    bool LeaveEnabled();

private:
    std::shared_ptr<Material> instance_;
    size_t enabledSlot_ = kNotEnabled;
    static constexpr size_t kNotEnabled = static_cast<size_t>(-1);
};

// Camera-facing strips and billboards for the per-frame renderers.
struct StripPoint {
    Vector3 position;
    float width;
    Color color;
    float u;
};
void AddStrip(RenderQueue::Geometry& geometry, std::span<const StripPoint> points,
              const Vector3& viewPosition);
void AddBillboard(RenderQueue::Geometry& geometry, const Vector3& center, float size,
                  const Color& color, const RenderView& view);
const Material& DefaultLineMaterial();

}  // namespace engine::render
