#pragma once
#include "engine/core/Component.h"

namespace engine::ui {

// Settings for every UI object below: the alpha multiplies theirs, `interactable` false turns
// the controls off, `blocksRaycasts` false lets pointers pass through to what is underneath.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool TakesFrameSteps() const override { return false; }
};

}  // namespace engine::ui
