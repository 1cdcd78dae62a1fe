#pragma once
#include "engine/core/Component.h"
#include "engine/platform/Rect.h"
#include "engine/ui/RectTransform.h"

namespace game {

// A panel whose anchors follow the screen's safe area, so what it holds stays clear of
// notches and rounded corners.
class SafeAreaPanel : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> _rectTransform;

    void Awake() override;
    void RefreshPanel(engine::Rect safeArea);
};

}  // namespace game
