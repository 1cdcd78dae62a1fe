/*
 * Turns one finger's position on a stick into two axis values and a knob position. Pointer events
 * choose the finger that owns the stick, MoveTo converts its screen point into a vector of length
 * 1 at most, and Show publishes that vector to TouchControls and places the knob. Release and
 * disabling both go through Show with zero, because an axis holds its value until it is set again.
 */
#include "sdk/touchcontrols/TouchJoystick.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "sdk/touchcontrols/TouchControls.h"

namespace sdk {

using engine::Vector2;
using engine::ui::PointerEventData;

LONGSHOT_REGISTER_TYPE(TouchJoystick) {
    type.Base<engine::Component>();
    type.Field("horizontalAxisName", &TouchJoystick::horizontalAxisName);
    type.Field("verticalAxisName", &TouchJoystick::verticalAxisName);
    type.Field("movementRange", &TouchJoystick::movementRange);
    type.Field("deadZone", &TouchJoystick::deadZone);
    type.Field("knob", &TouchJoystick::knob);
}

engine::ui::RectTransform* TouchJoystick::base() const {
    return dynamic_cast<engine::ui::RectTransform*>(&transform());
}

// With no movementRange set, a base of 200 by 160 gives 80. A result of 0 makes MoveTo do nothing.
float TouchJoystick::Range() const {
    if (movementRange > 0) return movementRange;
    const engine::ui::RectTransform* rt = base();
    return rt ? std::min(rt->rect().width, rt->rect().height) / 2 : 0;
}

void TouchJoystick::OnPointerDown(PointerEventData& eventData) {
    if (pointer_) return;  // a second finger on the stick changes nothing
    pointer_ = eventData.pointerId;
    // The stick answers to the landing point at once, before any drag.
    MoveTo(eventData.position);
}

void TouchJoystick::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;  // the knob follows the finger from the first pixel
}

void TouchJoystick::OnDrag(PointerEventData& eventData) {
    // An empty pointer_ equals no id, so drags by a finger that does not own the stick are
    // ignored, even after the owner has let go.
    if (pointer_ == eventData.pointerId) MoveTo(eventData.position);
}

void TouchJoystick::OnPointerUp(PointerEventData& eventData) {
    if (pointer_ != eventData.pointerId) return;
    pointer_.reset();
    Show({0, 0});
}

void TouchJoystick::OnDisable() {
    if (!pointer_) return;
    pointer_.reset();
    Show({0, 0});
}

void TouchJoystick::MoveTo(const Vector2& screenPoint) {
    const engine::ui::RectTransform* rt = base();
    const float range = Range();
    Vector2 local;
    // On failure the last value stays in force; the range check also keeps the division below from
    // dividing by 0.
    if (!rt || range <= 0 ||
        !engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint,
                                                                              nullptr, local))
        return;
    const engine::Rect r = rt->rect();
    // Worked out from the rectangle, so the base's local origin need not be its centre.
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    Vector2 v = (local - centre) / range;
    const float length = glm::length(v);
    // With a range of 80, an offset of (60, 80) gives (0.75, 1) of length 1.25, which is scaled to
    // (0.6, 0.8): same direction, on the rim.
    if (length > 1) v /= length;
    // Values outside the dead zone are not rescaled: with a dead zone of 0.2, the first reading
    // past it is about 0.2, not 0.
    if (length < deadZone) v = {0, 0};
    Show(v);
}

void TouchJoystick::Show(const Vector2& v) {
    value_ = v;
    // The axes are set before the knob is looked at, so a stick without a knob still steers.
    TouchControls::SetAxis(horizontalAxisName, v.x);
    TouchControls::SetAxis(verticalAxisName, v.y);
    const engine::ui::RectTransform* rt = base();
    engine::ui::RectTransform* k = knob.get();
    if (!rt || !k) return;
    const engine::Rect r = rt->rect();
    // Uses the limited vector, so the knob stops at the range even when the finger goes further.
    const Vector2 at = Vector2{r.x + r.width / 2, r.y + r.height / 2} + v * Range();
    k->SetLocalPosition({at.x, at.y, k->localPosition().z});
}

}  // namespace sdk
