#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class DemoMobileController;

// Keyboard and mouse on top of the on-screen controls: WASD or the arrows move, Space jumps,
// Left Shift sprints (and holds the breath while aimed), the right mouse button aims while
// held and the mouse then turns the view, a left click fires (a left drag on the look area
// turns the view; a click on another control is that control's), R reloads, B and V step the zero,
// Z and X zoom in and out.
class KeyboardMouseControls : public engine::Component {
public:
    void Update() override;

    engine::Ref<DemoMobileController> m_controls;
    engine::Ref<engine::GameObject> m_lookArea;  // clicks here fire; on other controls they do not
    float m_lookPerPixel = 1.0f;                 // look-area units per pixel of mouse motion
    float m_clickSlop = 6.0f;                    // pixels a click may move and still fire

private:
    void Move();
    void Buttons();
    void Mouse();
    void Keys();
    bool OverLookArea(const engine::Vector3& mouse) const;

    engine::Vector2 move_{0.0f};
    engine::Vector3 pressedAt_{0.0f};
    bool leftPressed_ = false;
};

}  // namespace game
