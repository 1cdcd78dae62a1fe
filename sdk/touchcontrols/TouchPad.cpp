/*
 * Turns one finger's drags into movement of two axes. The first finger to land owns the pad until
 * it lifts or the pad is disabled; OnDrag converts both ends of each of its moves to local units
 * through Local and adds the scaled difference to TouchControls for that frame.
 */
#include "sdk/touchcontrols/TouchPad.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "sdk/touchcontrols/TouchControls.h"

namespace sdk {

using engine::Vector2;
using engine::ui::PointerEventData;

LONGSHOT_REGISTER_TYPE(TouchPad) {
    type.Base<engine::Component>();
    type.Field("horizontalAxisName", &TouchPad::horizontalAxisName);
    type.Field("verticalAxisName", &TouchPad::verticalAxisName);
    type.Field("sensitivity", &TouchPad::sensitivity);
}

void TouchPad::OnPointerDown(PointerEventData& eventData) {
    // Landing moves nothing. A finger ignored here does not take over when the owner lifts; it has
    // to land again.
    if (!pointer_) pointer_ = eventData.pointerId;
}

void TouchPad::OnPointerUp(PointerEventData& eventData) {
    if (pointer_ == eventData.pointerId) pointer_.reset();
}

void TouchPad::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;  // small turns of the view count too
}

void TouchPad::OnDrag(PointerEventData& eventData) {
    if (pointer_ != eventData.pointerId) return;
    // Both ends are converted and then subtracted, as the delta alone is a screen distance, not a
    // point. If either conversion fails, the move is dropped.
    const auto from = Local(eventData.position - eventData.delta);
    const auto to = Local(eventData.position);
    if (!from || !to) return;
    // Scaled per axis: a move from (10, 0) to (25, -4) with sensitivity (2, 1) gives 30 and -4.
    const Vector2 moved = (*to - *from) * sensitivity;
    // Added rather than set, so several drag events in one frame all count.
    TouchControls::AddAxisDelta(horizontalAxisName, moved.x);
    TouchControls::AddAxisDelta(verticalAxisName, moved.y);
}

// Canvas units rather than pixels, so a swipe turns the view alike on every screen size.
std::optional<Vector2> TouchPad::Local(const Vector2& screenPoint) const {
    const auto* rt = dynamic_cast<const engine::ui::RectTransform*>(&transform());
    Vector2 local;
    if (!rt || !engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                   *rt, screenPoint, nullptr, local))
        return std::nullopt;
    return local;
}

}  // namespace sdk
