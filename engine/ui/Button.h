#pragma once
// A push button: `onClick` when a press is released over it, `onPointerDown` as soon as it
// is pressed (the on-screen fire and aim controls act on the press). Both run the calls bound
// in the scene file first ("onClick": [...], "onPointerDown": [...], see OperationBinding.h),
// then the handlers added in code. Nothing runs while it is not interactable.
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/OperationBinding.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    Event<> onPointerDown;
    std::vector<OperationBinding> onClickCalls;
    std::vector<OperationBinding> onPointerDownCalls;

    // What a click does, from code (the script runner taps through the event system instead).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
};

}  // namespace engine::ui
