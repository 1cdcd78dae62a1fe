#pragma once
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Component;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

// One bullet-drop mark of the scope (with its wind bar) for one range.
class ScopeDropIndicator {
public:
    static constexpr float POSITION_DURATION = 0.08f;  // seconds of a mark's slide

    float m_distance = 0.0f;
    float m_windIndicatorMaxWidth = 0.0f;
    bool m_isHidden = false;
    engine::Ref<engine::ui::RectTransform> m_dropIndicator;
    engine::Ref<engine::ui::RectTransform> m_windIndicator;
    engine::RoutineHandle m_positionChangeRoutine;
    engine::Ref<engine::Component> m_positionChangeOwner;

    void Hide(bool hide, bool hideWindIndicator);
    // At once with no routine object, else a slide owned by it.
    void ChangeLocalPositionY(float y, engine::Component* routineObject);

private:
    static engine::Routine Slide(engine::Ref<engine::ui::RectTransform> mark, float y);
};

}  // namespace game
