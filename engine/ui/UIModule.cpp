#include "engine/ui/UIModule.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void UIModule::Render() {
    const int width = Screen::width(), height = Screen::height();
    batch_.Begin(width, height);
    drawn_ = 0;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        canvas->UpdateLayout(width, height);
        elements_.clear();
        canvas->CollectElements(elements_);
        for (const CanvasElement& e : elements_) e.graphic->Draw(batch_, e.alpha, canvas->scale());
        drawn_ += static_cast<int>(elements_.size());
    }
    batch_.End();
}

// Presses and hovers on the leaving scene's objects end with it.
void UIModule::SceneUnloading(Scene&) {
    events_.Reset();
}

}  // namespace engine::ui
