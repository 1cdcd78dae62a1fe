#pragma once
// A look area: a finger that lands on it and drags gives its movement, in canvas units times
// `sensitivity`, to the two axes for the frame it happened in (as a mouse's motion would).
// Fingers landing while one already looks are ignored.
//   {"type": "TouchPad", "sensitivity": [1, 1]}
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {
class RectTransform;
}

namespace sdk {

class TouchPad final : public engine::Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler,
                       public engine::ui::IInitializePotentialDragHandler,
                       public engine::ui::IDragHandler {
public:
    std::string horizontalAxisName = "Mouse X";
    std::string verticalAxisName = "Mouse Y";
    engine::Vector2 sensitivity{1, 1};

    void OnDisable() override { pointer_.reset(); }
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    bool TakesFrameSteps() const override { return false; }

private:
    std::optional<engine::Vector2> Local(const engine::Vector2& screenPoint) const;

    std::optional<int> pointer_;
};

}  // namespace sdk
