/*
 * Passes reads and writes of named axes and buttons on to the TouchControlsModule of the running
 * engine. It keeps no state itself: every call looks the module up afresh and copes with there
 * being none.
 */
#include "sdk/touchcontrols/TouchControls.h"

#include "sdk/touchcontrols/TouchControlsModule.h"

namespace sdk {
namespace {

// Null when there is no such module, so each caller checks before use.
TouchControlsModule* State() {
    return engine::Engine::Module<TouchControlsModule>();
}

}  // namespace

float TouchControls::GetAxis(std::string_view name) {
    const TouchControlsModule* state = State();
    return state ? state->Axis(name) : 0;
}

bool TouchControls::GetButton(std::string_view name) {
    const TouchControlsModule* state = State();
    return state && state->Button(name);
}

bool TouchControls::GetButtonDown(std::string_view name) {
    const TouchControlsModule* state = State();
    return state && state->ButtonDown(name);
}

bool TouchControls::GetButtonUp(std::string_view name) {
    const TouchControlsModule* state = State();
    return state && state->ButtonUp(name);
}

bool TouchControls::SetAxis(const std::string& name, float value) {
    TouchControlsModule* state = State();
    if (state) state->SetAxis(name, value);
    return state != nullptr;
}

// Movements added in the same frame sum up, on top of whatever SetAxis holds.
bool TouchControls::AddAxisDelta(const std::string& name, float delta) {
    TouchControlsModule* state = State();
    if (state) state->AddAxisDelta(name, delta);
    return state != nullptr;
}

// Each call counts as one press and needs its own SetButtonUp, or the button stays held.
bool TouchControls::SetButtonDown(const std::string& name) {
    TouchControlsModule* state = State();
    if (state) state->PressButton(name);
    return state != nullptr;
}

// The result tells only whether a module was there: releasing a button that is not pressed still
// returns true.
bool TouchControls::SetButtonUp(const std::string& name) {
    TouchControlsModule* state = State();
    if (state) state->ReleaseButton(name);
    return state != nullptr;
}

}  // namespace sdk
