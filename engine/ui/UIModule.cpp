#include "engine/ui/UIModule.h"

#include "engine/input/InputCapture.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void UIModule::PreUpdate() {
    const InputModule* input = Engine::Module<InputModule>();
    if (!input) return;  // headless: only injected pointers
    // A stick or a look pad held under what now covers the game lets go of it.
    const bool captured = InputCapture::active();
    if (captured && !captured_) events_.Reset();
    captured_ = captured;
    // The input as it is, not the game's view: what holds a capture is tapped through the UI.
    // Touches first: on desktop the held mouse already comes as finger 0.
    if (!input->touches().empty())
        RouteTouches(*input);
    else
        RouteMouse(*input);
}

void UIModule::RouteTouches(const InputModule& input) {
    // A copy: handlers run while the touches are handed on.
    const std::vector<Touch> touches = input.touches();
    for (const Touch& t : touches) {
        PointerEvent e{PointerEvent::Type::Move, t.fingerId, t.position, true};
        switch (t.phase) {
            case TouchPhase::Began:
                e.type = PointerEvent::Type::Down;
                break;
            case TouchPhase::Moved:
                e.type = PointerEvent::Type::Move;
                break;
            case TouchPhase::Stationary:
                continue;
            case TouchPhase::Ended:
                e.type = PointerEvent::Type::Up;
                break;
            case TouchPhase::Canceled:
                e.type = PointerEvent::Type::Cancel;
                break;
        }
        events_.Inject(e);
    }
}

void UIModule::RouteMouse(const InputModule& input) {
    const Vector2 mouse = input.mousePosition();
    const int id = PointerEventData::kMouse;
    if (input.KeyDown(KeyCode::Mouse0))
        events_.Inject({PointerEvent::Type::Down, id, mouse, false});
    else if (lastMouse_ && mouse != *lastMouse_)
        events_.Inject({PointerEvent::Type::Move, id, mouse, false});
    if (input.KeyUp(KeyCode::Mouse0)) events_.Inject({PointerEvent::Type::Up, id, mouse, false});
    lastMouse_ = mouse;
}

void UIModule::Render() {
    const int width = Screen::width(), height = Screen::height();
    // Taps and game code read the layout, so it is fitted even when nothing is drawn.
    const bool draws = !render::Device().Discards();
    batch_.Begin(width, height);
    drawn_ = 0;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        canvas->UpdateLayout(width, height);
        if (draws) DrawCanvas(*canvas);
    }
    batch_.End();
}

void UIModule::DrawCanvas(const Canvas& canvas) {
    elements_.clear();
    canvas.CollectElements(elements_);
    for (const CanvasElement& e : elements_) e.graphic->Draw(batch_, e.alpha, canvas.scale());
    drawn_ += static_cast<int>(elements_.size());
}

// Presses and hovers on the leaving scene's objects end with it.
void UIModule::SceneUnloading(Scene&) {
    events_.Reset();
}

}  // namespace engine::ui
