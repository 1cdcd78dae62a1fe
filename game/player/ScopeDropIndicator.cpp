/*
 * Shows, hides and moves one scope mark and its wind bar. A move sets the height at once or runs
 * as a routine on the caller's component, and the handle and owner are kept so that a newer slide
 * can stop the older one.
 */
#include "game/player/ScopeDropIndicator.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ScopeDropIndicator::Hide(bool hide, bool hideWindIndicator) {
    // True only when both parts are hidden: Hide(true, false) leaves it false although the mark is
    // off.
    m_isHidden = hide && hideWindIndicator;
    if (m_dropIndicator) m_dropIndicator->gameObject().SetActive(!hide);
    if (m_windIndicator) m_windIndicator->gameObject().SetActive(!hideWindIndicator);
}

void ScopeDropIndicator::ChangeLocalPositionY(float y, engine::Component* routineObject) {
    if (!m_dropIndicator) return;
    if (!routineObject) {
        m_dropIndicator->SetAnchoredPosition({m_dropIndicator->anchoredPosition().x, y});
        return;
    }
    // The old slide is stopped on the component that started it; two running together would both
    // write the position.
    if (m_positionChangeOwner) m_positionChangeOwner->StopRoutine(m_positionChangeRoutine);
    m_positionChangeOwner = routineObject;
    m_positionChangeRoutine = routineObject->StartRoutine(Slide(m_dropIndicator, y));
}

engine::Routine ScopeDropIndicator::Slide(engine::Ref<engine::ui::RectTransform> mark, float y) {
    const engine::Vector2 from = mark->anchoredPosition();
    const engine::Vector2 to(from.x, y);
    float t = 0.0f;
    // The last step is clamped so the mark lands exactly on y: at 0.05 s a frame, t goes to 0.625
    // and then 1.25, used as 1.
    while (t < 1.0f && mark) {
        t += engine::Time::deltaTime() / POSITION_DURATION;
        mark->SetAnchoredPosition(from + (to - from) * engine::math::Clamp01(t));
        co_await engine::NextFrame{};
    }
}

}  // namespace game
