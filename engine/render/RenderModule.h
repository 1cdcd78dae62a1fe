#pragma once
#include "engine/core/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderQueue.h"

#include <functional>

namespace engine::render {

class Camera;

// FrameStep::Render for the scene: every enabled camera in depth order, each clearing as it
// says and drawing the renderers of its culling mask that its frustum sees; nothing for a
// device that discards its draws. UI modules draw after it in the same step. At the end of the
// frame a requested screenshot is written, then the frame is presented (by the window, when
// there is one).
class RenderModule : public EngineModule {
public:
    static constexpr ModulePhase kPhase = ModulePhase::SceneRender;
    void Render() override;
    void FrameEnd() override;
    void SceneUnloading(Scene& scene) override;

    static void SetPresenter(std::function<void()> present);
    // Totals of the last frame's scene cameras (UI not included).
    const RenderStats& stats() const { return stats_; }

private:
    void RenderCameras(RenderDevice& device);
    void RenderCamera(RenderDevice& device, const Camera& camera);
    // Fills the queue with what the camera sees: the enabled renderers, the static ones
    // through their grid, and this frame's Graphics draws.
    void Collect(const Camera& camera, const RenderView& view);

    RenderQueue queue_;
    RenderStats stats_;
};

}  // namespace engine::render
