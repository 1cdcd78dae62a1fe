/*
 * Holds an on/off state and keeps the graphic's enabled flag equal to it. Clicks, code and scene
 * loading all end in Set, which differs only in whether listeners are told.
 */
#include "engine/ui/Toggle.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    const bool changed = on != isOn_;
    isOn_ = on;
    // State and graphic are updated before any listener runs, so a handler that reads isOn sees
    // the new value. Setting the same state refreshes the graphic but notifies nobody.
    UpdateGraphic();
    if (!notify || !changed) return;
    InvokeAll(onValueChangedCalls, Json(on));
    onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

LONGSHOT_REGISTER_TYPE(Toggle) {
    type.Base<Selectable>();
    type.Field("graphic", &Toggle::graphic);
    type.Field("isOn", [](Toggle& t, const Json& j, LoadContext& ctx) {
        bool on = true;
        ReadField(j, on, ctx);
        // Loading sets the state silently, so no handler runs for the initial value.
        t.SetIsOnWithoutNotify(on);
    });
    type.Field("onValueChanged", [](Toggle& t, const Json& j, LoadContext& ctx) {
        ReadOperationBindings(j, t.onValueChangedCalls, ctx, true);
    });
}

}  // namespace engine::ui
