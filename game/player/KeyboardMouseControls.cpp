/*
 * Turns keyboard and mouse input into the calls the on-screen controls would make, once per frame.
 * Movement, jump and sprint go to the touch layer as virtual axes and buttons and work without
 * m_controls; aiming, firing, reloading, zero and zoom call m_controls directly and are skipped
 * when it is null. The last key vector and the left-press record persist between frames, so that
 * only changes and completed clicks are acted on.
 */
#include "game/player/KeyboardMouseControls.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/ui/EventSystem.h"
#include "game/player/DemoMobileController.h"
#include "sdk/touchcontrols/TouchControls.h"

namespace game {

using engine::Input;
using engine::KeyCode;

namespace {

// Opposite directions cancel: A with D gives 1 - 1 = 0. The alternatives are ORed first, so W with
// the up arrow still gives 1, not 2.
float KeyAxis(KeyCode minus, KeyCode minusAlt, KeyCode plus, KeyCode plusAlt) {
    const bool down = Input::GetKey(minus) || Input::GetKey(minusAlt);
    const bool up = Input::GetKey(plus) || Input::GetKey(plusAlt);
    return static_cast<float>(up) - static_cast<float>(down);
}

// Mirrors a key onto an on-screen button of that name.
void KeyToButton(KeyCode key, const char* button) {
    // Only the press and release frames write, so a held key does not keep setting the button.
    if (Input::GetKeyDown(key)) sdk::TouchControls::SetButtonDown(button);
    if (Input::GetKeyUp(key)) sdk::TouchControls::SetButtonUp(button);
}

}  // namespace

void KeyboardMouseControls::Update() {
    Move();
    Buttons();
    Mouse();
    Keys();
}

void KeyboardMouseControls::Move() {
    const engine::Vector2 keys(
        KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow),
        KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow));
    // Written only on a change, so a finger on the movement stick is not overridden.
    if (keys == move_) return;
    // Stores the raw keys, not the scaled vector, so the comparison above stays exact: each
    // component is -1, 0 or 1. Letting go of the keys counts as a change and writes zero once.
    move_ = keys;
    // Diagonals are cut to unit length: W with D is (1, 1), length 1.41, and becomes (0.71, 0.71).
    // Zero length takes the other branch and is never divided by.
    const float length = glm::length(keys);
    const engine::Vector2 v = length > 1.0f ? keys / length : keys;
    sdk::TouchControls::SetAxis("Horizontal", v.x);
    sdk::TouchControls::SetAxis("Vertical", v.y);
}

void KeyboardMouseControls::Buttons() {
    KeyToButton(KeyCode::Space, "Jump");
    KeyToButton(KeyCode::LeftShift, "Sprint");
}

void KeyboardMouseControls::Mouse() {
    if (!m_controls) return;
    // The same call enters and leaves aim, so both uses are guarded by the aim state. The release
    // asks again because a press in the same frame may have changed it.
    const bool aimed = m_controls->IsControlsInAimEnabled();
    if (Input::GetMouseButtonDown(1) && !aimed) m_controls->PointerDown_AimButton();
    if (Input::GetMouseButtonUp(1) && m_controls->IsControlsInAimEnabled())
        m_controls->PointerDown_AimButton();
    if (Input::GetMouseButton(1)) {
        // Dividing takes the axis value back to pixels before scaling: at the default of 1.0, a
        // 10-pixel move adds 10 look units.
        const float perPixel = m_lookPerPixel / engine::InputModule::kMouseAxisPerPixel;
        sdk::TouchControls::AddAxisDelta("Mouse X", Input::GetAxis("Mouse X") * perPixel);
        sdk::TouchControls::AddAxisDelta("Mouse Y", Input::GetAxis("Mouse Y") * perPixel);
    }
    if (Input::GetMouseButtonDown(0)) {
        pressedAt_ = Input::mousePosition();
        // The place of the press decides whether this can be a shot; where the button is released
        // does not matter.
        leftPressed_ = OverLookArea(pressedAt_);
    }
    if (Input::GetMouseButtonUp(0) && leftPressed_) {
        // Cleared before the distance test, so a drag uses up its press. Only the straight line
        // between press and release counts: an offset of (3, 4) is 5 pixels and fires, (6, 4) is
        // 7.2 and does not.
        leftPressed_ = false;
        if (glm::length(Input::mousePosition() - pressedAt_) <= m_clickSlop)
            m_controls->PointerDown_FireButton();
    }
}

// True when the topmost UI object is the look area, and also when nothing is hit or there is no
// event system, so a scene without UI can still fire.
bool KeyboardMouseControls::OverLookArea(const engine::Vector3& mouse) const {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    const engine::GameObject* top = events ? events->RaycastTop({mouse.x, mouse.y}) : nullptr;
    return !top || top == m_lookArea.get();
}

void KeyboardMouseControls::Keys() {
    if (!m_controls) return;
    if (Input::GetKeyDown(KeyCode::R)) m_controls->PointerDown_ReloadButton();
    // Reload works in any stance; the zero and zoom keys below need aim. Keys runs after Mouse, so
    // it asks for the state Mouse has left.
    if (!m_controls->IsControlsInAimEnabled()) return;
    if (Input::GetKeyDown(KeyCode::B)) m_controls->PointerDown_ZeroDistanceUpButton();
    if (Input::GetKeyDown(KeyCode::V)) m_controls->PointerDown_ZeroDistanceDownButton();
    if (Input::GetKeyDown(KeyCode::Z)) m_controls->PointerDown_ZoomIn();
    if (Input::GetKeyDown(KeyCode::C)) m_controls->PointerDown_ZoomOut();
}

LONGSHOT_REGISTER_TYPE(KeyboardMouseControls) {
    using K = KeyboardMouseControls;
    type.Base<engine::Component>();
    type.Field("m_controls", &K::m_controls);
    type.Field("m_lookArea", &K::m_lookArea);
    type.Field("m_lookPerPixel", &K::m_lookPerPixel);
    type.Field("m_clickSlop", &K::m_clickSlop);
}

}  // namespace game
