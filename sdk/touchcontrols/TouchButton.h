#pragma once
// An on-screen button read by name: down in the frame a finger lands on it, held while any
// finger stays on it, up in the frame the last one lets go. Hiding it lets go at once, so a
// button hidden under a finger is not held for ever.
//   {"type": "TouchButton", "buttonName": "Jump"}
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace sdk {

class TouchButton final : public engine::Component,
                          public engine::ui::IPointerDownHandler,
                          public engine::ui::IPointerUpHandler {
public:
    std::string buttonName = "Jump";

    void OnDisable() override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    bool TakesFrameSteps() const override { return false; }

private:
    std::set<int> pointers_;  // fingers on the button
};

}  // namespace sdk
