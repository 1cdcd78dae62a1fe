#pragma once
// An on/off switch: a click flips it; `graphic` (a check mark) is shown while it is on.
// `onValueChanged` runs the scene file's calls (a one-argument operation gets the state) and
// then the code handlers.
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OperationBinding.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;
    std::vector<OperationBinding> onValueChangedCalls;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnEnable() override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = true;
};

}  // namespace engine::ui
