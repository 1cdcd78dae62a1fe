#pragma once
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace game {

enum class SlideType { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

// A panel that slides in from one screen away each time it is shown, easing toward its
// resting place by a fixed smooth-step fraction a frame.
class UISlideIn : public engine::Component {
public:
    SlideType slideType = SlideType::FromBottom;
    engine::Ref<engine::ui::RectTransform> rectObject;
    engine::Vector2 anchoredPosition{0, 0};  // the resting position
    engine::Vector2 startingPosition{0, 0};  // where the panel is now
    float smooth = 0;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OpenWindow();

private:
    // One screen, in the canvas units that anchored positions are measured in.
    engine::Vector2 ScreenInCanvasUnits() const;
    void Place();
};

}  // namespace game

LONGSHOT_ENUM_NAMES(game::SlideType, {"FromBottom", game::SlideType::FromBottom},
                    {"FromTop", game::SlideType::FromTop}, {"FromLeft", game::SlideType::FromLeft},
                    {"FromRight", game::SlideType::FromRight});
