/*
 * Runs the calls loaded from the scene file and then the handlers added in code, whether the
 * trigger is a pointer event or a call to Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    InvokeAll(onClickCalls);
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // The base class has already handled the event here, so it sees the press even when the button
    // is not interactable.
    if (!IsInteractable()) return;
    InvokeAll(onPointerDownCalls);
    onPointerDown.Invoke();
}

LONGSHOT_REGISTER_TYPE(Button) {
    type.Base<Selectable>();
    type.Field("onClick", [](Button& b, const Json& j, LoadContext& ctx) {
        ReadOperationBindings(j, b.onClickCalls, ctx, false);
    });
    type.Field("onPointerDown", [](Button& b, const Json& j, LoadContext& ctx) {
        ReadOperationBindings(j, b.onPointerDownCalls, ctx, false);
    });
    type.Operation("Press", &Button::Press);
}

}  // namespace engine::ui
