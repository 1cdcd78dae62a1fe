#pragma once
// FrameStep::Render for the UI: after the scene cameras (its phase comes after theirs),
// every enabled root canvas is fitted to the screen and drawn through the renderer's 2D path,
// in sorting order. Headless runs fit the canvases and draw nothing, so layout and pointer ray
// casts work the same without a window. The module owns the event system that pointers go through:
// at FrameStep::Update, before the frame's Update, it hands the event system this frame's touches
// from the InputModule, or, when no finger is down, the mouse (its moves for hovering and its
// left button), also while an InputCapture hides them from game code.
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/UIBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class InputModule;
}

namespace engine::ui {

class UIModule : public EngineModule {
public:
    static constexpr ModulePhase kPhase = ModulePhase::UI;
    void PreUpdate() override;
    void Render() override;
    void SceneUnloading(Scene& scene) override;

    EventSystem& eventSystem() { return events_; }
    // Graphics drawn in the last frame.
    int drawnGraphics() const { return drawn_; }

private:
    void RouteTouches(const InputModule& input);
    void RouteMouse(const InputModule& input);
    void DrawCanvas(const Canvas& canvas);

    EventSystem events_;
    std::optional<Vector2> lastMouse_;  // none until the first frame with input
    render::UIBatch batch_;
    std::vector<CanvasElement> elements_;
    int drawn_ = 0;
    bool captured_ = false;  // an InputCapture was held at the last routing
};

}  // namespace engine::ui
