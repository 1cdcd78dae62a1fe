/*
 * Answers the game's input questions by forwarding each call to the running engine's InputModule,
 * through one helper that supplies a fallback value when no such module runs. No input state is
 * kept here, so what a call returns depends on what the module holds at that moment.
 */
#include "engine/input/Input.h"

#include <type_traits>

#include "engine/input/InputModule.h"

namespace engine {
namespace {

// What the running InputModule says, or `absent` when there is none.
template <class F, class R = std::invoke_result_t<F, const InputModule&>>
R Read(F&& read, R absent = R{}) {
    // Looked up anew on each call, so no pointer to a module is kept past the life of its engine.
    const InputModule* input = Engine::Module<InputModule>();
    return input ? read(*input) : absent;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return Read([key](const InputModule& m) { return m.GameKey(key); });
}
bool Input::GetKeyDown(KeyCode key) {
    return Read([key](const InputModule& m) { return m.GameKeyDown(key); });
}
bool Input::GetKeyUp(KeyCode key) {
    return Read([key](const InputModule& m) { return m.GameKeyUp(key); });
}

bool Input::GetMouseButton(int button) {
    // Buttons are read as key codes, so whatever hides a key from the game hides a mouse button in
    // the same way.
    return GetKey(MouseButtonKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseButtonKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseButtonKey(button));
}

bool Input::anyKey() {
    return Read([](const InputModule& m) { return m.anyGameKey(); });
}
bool Input::anyKeyDown() {
    return Read([](const InputModule& m) { return m.anyGameKeyDown(); });
}

Vector3 Input::mousePosition() {
    const Vector2 p = Read([](const InputModule& m) { return m.mousePosition(); }, Vector2{0, 0});
    return {p.x, p.y, 0};
}

float Input::GetAxis(std::string_view name) {
    return Read([name](const InputModule& m) { return m.Axis(name, false); });
}
float Input::GetAxisRaw(std::string_view name) {
    return Read([name](const InputModule& m) { return m.Axis(name, true); });
}

int Input::touchCount() {
    return Read([](const InputModule& m) { return static_cast<int>(m.gameTouches().size()); });
}

Touch Input::GetTouch(int index) {
    return Read([index](const InputModule& m) {
        const auto& touches = m.gameTouches();
        // The index is checked first, so one kept from before a finger lifted yields a default
        // Touch instead of reading past the list.
        return index >= 0 && index < static_cast<int>(touches.size()) ? touches[index] : Touch{};
    });
}

bool Input::simulateMouseWithTouches() {
    return Read([](const InputModule& m) { return m.simulateMouseWithTouches(); }, true);
}

void Input::SetSimulateMouseWithTouches(bool simulate) {
    // Without a module the setting is dropped, not remembered for a later one.
    if (auto* input = Engine::Module<InputModule>()) input->SetSimulateMouseWithTouches(simulate);
}

}  // namespace engine
