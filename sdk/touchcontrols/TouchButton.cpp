/*
 * Turns the fingers on a button into one press and one release of its name in TouchControls. The
 * set of pointer ids decides when: only the first finger in presses, and only the last one out, or
 * the button being disabled, releases.
 */
#include "sdk/touchcontrols/TouchButton.h"

#include "engine/core/TypeRegistry.h"
#include "sdk/touchcontrols/TouchControls.h"

namespace sdk {

using engine::ui::PointerEventData;

LONGSHOT_REGISTER_TYPE(TouchButton) {
    type.Base<engine::Component>();
    type.Field("buttonName", &TouchButton::buttonName);
}

void TouchButton::OnPointerDown(PointerEventData& eventData) {
    // Fingers 1 and 2 landing in turn give sizes 1 and 2, so only finger 1 presses. A repeated id
    // is not inserted and does nothing.
    if (pointers_.insert(eventData.pointerId).second && pointers_.size() == 1)
        TouchControls::SetButtonDown(buttonName);
}

void TouchButton::OnPointerUp(PointerEventData& eventData) {
    if (pointers_.erase(eventData.pointerId) && pointers_.empty())
        TouchControls::SetButtonUp(buttonName);
}

void TouchButton::OnDisable() {
    // However many fingers are down, they made one press, so one release balances it. A finger
    // lifted afterwards is no longer in the set and cannot release again.
    if (pointers_.empty()) return;
    pointers_.clear();
    TouchControls::SetButtonUp(buttonName);
}

}  // namespace sdk
