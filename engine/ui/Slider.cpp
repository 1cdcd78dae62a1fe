/*
 * Keeps a raw value, reads it through the current range, and shows it by moving the anchors of the
 * fill and handle. Pointer input runs the other way: a screen point becomes a fraction of the
 * parent area, then a value, and ends in Set like a change from code. Set refreshes the visuals
 * before it notifies, so handlers see them up to date.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIFields.h"

namespace engine::ui {

float Slider::Clamped(float v) const {
    // The bounds are sorted, so a slider whose minValue is above its maxValue still clamps
    // properly.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = math::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    // value_ itself is not cut: a stored 8 reads 5 while maxValue is 5, and 8 again once it is 10.
    return Clamped(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as the start.
    return minValue == maxValue ? 0 : math::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t) {
    // Also works on a descending range: from 10 to 0, t = 0.25 gives 7.5.
    SetValue(minValue + (maxValue - minValue) * math::Clamp01(t));
}

void Slider::Set(float v, bool notify) {
    const float before = value();
    value_ = v;
    UpdateVisuals();
    // Compares the values as read, not as stored: with wholeNumbers, going from 3.2 to 3.4 stays
    // at 3 and notifies nobody.
    if (!notify || value() == before) return;
    // Held in a local so the code handlers get the same value even if a scene call sets the slider
    // again.
    const float now = value();
    InvokeAll(onValueChangedCalls, Json(now));
    onValueChanged.Invoke(now);
}

int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// The range and direction can change from code; the visuals follow each frame.
void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 min{0, 0}, max{1, 1};
        auto* image = fill->gameObject().GetComponent<Image>();
        if (image && image->type == Image::Type::Filled) {
            // A Filled image keeps its full rectangle and is cut by its fill amount instead, so
            // its anchors span the whole parent.
            image->fillAmount = t;
        } else if (reversed()) {
            // At t = 0.3 a reversed fill spans 0.7 to 1, a normal one 0 to 0.3.
            min[a] = 1 - t;
        } else {
            max[a] = t;
        }
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 min{0, 0}, max{1, 1};
        // Equal anchors on the slider's axis pin the handle to a point; across it, the handle
        // stretches with the parent.
        min[a] = max[a] = reversed() ? 1 - t : t;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The parent is measured because the handle and fill move with the value and would give a
    // shifting scale.
    RectTransform* part = handleRect ? handleRect.get() : fillRect.get();
    auto* area = part ? dynamic_cast<RectTransform*>(part->parent()) : nullptr;
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position,
                                                                  nullptr, local))
        return;
    const Rect r = area->rect();
    const int a = axis();
    const float start = a == 0 ? r.x : r.y;
    const float length = a == 0 ? r.width : r.height;
    if (length <= 0) return;
    // In an area from -100 with length 200, a local 50 gives 0.75, or 0.25 when reversed.
    const float t = math::Clamp01((local[a] - start) / length);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base call comes first: it sets the pressed flag that OnDrag checks.
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable() && isPointerDown()) UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Dragging need not pass a threshold first, so the value follows small movements.
    eventData.useDragThreshold = false;
}

LONGSHOT_REGISTER_TYPE(Slider) {
    type.Base<Selectable>();
    type.Field("fillRect", &Slider::fillRect);
    type.Field("handleRect", &Slider::handleRect);
    type.Field("direction", &Slider::direction);
    type.Field("minValue", &Slider::minValue);
    type.Field("maxValue", &Slider::maxValue);
    type.Field("wholeNumbers", &Slider::wholeNumbers);
    type.Field("value", [](Slider& s, const Json& j, LoadContext& ctx) {
        float v = 0;
        ReadField(j, v, ctx);
        // Loading must not run the handlers. The raw value is stored, so "value" may come before
        // "minValue" and "maxValue" in the file.
        s.SetValueWithoutNotify(v);
    });
    type.Field("onValueChanged", [](Slider& s, const Json& j, LoadContext& ctx) {
        ReadOperationBindings(j, s.onValueChangedCalls, ctx, true);
    });
}

}  // namespace engine::ui
