#pragma once
// A value between `minValue` and `maxValue` set by pressing or dragging along the slider. The
// fill rectangle stretches from the start to the value (or, when it holds a Filled image, its
// fill amount follows); the handle sits at the value. The value is picked from the pointer's
// place in the handle's parent rectangle (else the fill's). `onValueChanged` runs the calls of
// the scene file (an operation of one argument gets the value) and then the code handlers.
// The value always reads within the range, also after the range changes.
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/OperationBinding.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;
    std::vector<OperationBinding> onValueChangedCalls;

    float value() const;
    void SetValue(float v);  // notifies when the clamped value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    int axis() const;
    bool reversed() const;

    float value_ = 0;  // as set; value() keeps it within the current range
};

}  // namespace engine::ui
