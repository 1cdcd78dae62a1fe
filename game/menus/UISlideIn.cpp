/*
 * Moves a panel onto the screen along one axis. Awake records the resting position, each enable
 * pushes the current position one screen away along the slide axis, and Update closes part of the
 * gap every frame; Place writes the result to the transform.
 */
#include "game/menus/UISlideIn.h"

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "game/menus/MenuParts.h"

namespace game {

void UISlideIn::Awake() {
    rectObject = dynamic_cast<engine::ui::RectTransform*>(&transform());
    if (rectObject) startingPosition = anchoredPosition = rectObject->anchoredPosition();
}

void UISlideIn::OnEnable() {
    OpenWindow();
}

engine::Vector2 UISlideIn::ScreenInCanvasUnits() const {
    const float scale = menus::CanvasScale(*this);
    // A 1080 pixel wide screen at scale 1.5 is 720 canvas units wide.
    return {static_cast<float>(engine::Screen::width()) / scale,
            static_cast<float>(engine::Screen::height()) / scale};
}

void UISlideIn::OpenWindow() {
    const engine::Vector2 screen = ScreenInCanvasUnits();
    switch (slideType) {
        case SlideType::FromBottom:
            startingPosition.y -= screen.y;
            break;
        case SlideType::FromTop:
            startingPosition.y += screen.y;
            break;
        case SlideType::FromLeft:
            startingPosition.x -= screen.x;
            break;
        case SlideType::FromRight:
            startingPosition.x += screen.x;
            break;
    }
    Place();
}

// A fixed fraction a frame: it depends on the frame rate and only nears the target.
void UISlideIn::Update() {
    const float s = engine::math::Clamp01(smooth);
    // Smooth-step of the clamped setting: 0.5 gives 0.25 * 2 = 0.5 of the gap per frame, 0.1 gives
    // only 0.028, and 0 leaves the panel where it is.
    const float step = s * s * (3 - 2 * s);
    if (slideType == SlideType::FromLeft || slideType == SlideType::FromRight)
        startingPosition.x += (anchoredPosition.x - startingPosition.x) * step;
    else
        startingPosition.y += (anchoredPosition.y - startingPosition.y) * step;
    Place();
}

void UISlideIn::Place() {
    if (rectObject) rectObject->SetAnchoredPosition(startingPosition);
}

LONGSHOT_REGISTER_TYPE(UISlideIn) {
    type.Base<engine::Component>();
    type.Field("slideType", &UISlideIn::slideType);
    type.Field("smooth", &UISlideIn::smooth);
}

}  // namespace game
