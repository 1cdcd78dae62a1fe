#pragma once
// A movement stick: a base (this UI object, whose raycast-target graphic catches fingers) and
// a knob (a child UI object, pivot at its centre). A finger that lands on the base moves the
// knob up to `movementRange` canvas units from the base's centre; the offset as a fraction of
// the range gives the two axes, each in -1..1 and together within the unit circle. Letting go,
// or the stick being hidden, puts the knob back in the centre and both axes at 0.
//   {"type": "TouchJoystick", "knob": "Canvas/Stick/Knob", "movementRange": 80}
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {
class RectTransform;
}

namespace sdk {

class TouchJoystick final : public engine::Component,
                            public engine::ui::IPointerDownHandler,
                            public engine::ui::IPointerUpHandler,
                            public engine::ui::IInitializePotentialDragHandler,
                            public engine::ui::IDragHandler {
public:
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float movementRange = 0;  // canvas units; 0: half the base's smaller side
    float deadZone = 0;       // a fraction of the range that still reads as 0
    engine::Ref<engine::ui::RectTransform> knob;

    void OnDisable() override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    bool TakesFrameSteps() const override { return false; }

    engine::Vector2 value() const { return value_; }

private:
    engine::ui::RectTransform* base() const;
    float Range() const;
    void MoveTo(const engine::Vector2& screenPoint);
    void Show(const engine::Vector2& value);

    std::optional<int> pointer_;  // the finger holding the stick
    engine::Vector2 value_{0, 0};
};

}  // namespace sdk
