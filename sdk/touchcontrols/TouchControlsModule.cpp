/*
 * Keeps named axes and buttons in two maps, whose entries are made by the first write; reading an
 * unknown name gives 0 or false and adds nothing. Writes during a frame set both lasting values
 * and marks for that frame, and FrameEnd wipes the marks, so readers must run before it.
 */
#include "sdk/touchcontrols/TouchControlsModule.h"

namespace sdk {

// Held axis values and press counts are left alone, so a finger that stays down keeps its button
// held in the next frame.
void TouchControlsModule::FrameEnd() {
    for (auto& [name, axis] : axes_) axis.frameDelta = 0;
    for (auto& [name, button] : buttons_) button.down = button.up = false;
}

float TouchControlsModule::Axis(std::string_view name) const {
    auto it = axes_.find(name);
    // The sum is not clamped: 1 held plus a movement of 0.5 reads 1.5.
    return it == axes_.end() ? 0 : it->second.held + it->second.frameDelta;
}

void TouchControlsModule::SetAxis(const std::string& name, float value) {
    axes_[name].held = value;
}

void TouchControlsModule::AddAxisDelta(const std::string& name, float delta) {
    axes_[name].frameDelta += delta;
}

const TouchControlsModule::ButtonState* TouchControlsModule::FindButton(
    std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool TouchControlsModule::Button(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->presses > 0;
}

bool TouchControlsModule::ButtonDown(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->down;
}

bool TouchControlsModule::ButtonUp(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->up;
}

void TouchControlsModule::PressButton(const std::string& name) {
    ButtonState& b = buttons_[name];
    // Only the step from 0 to 1 marks the button as down. Pressed and released within one frame,
    // it reads as down and up but not as held.
    if (b.presses++ == 0) b.down = true;
}

void TouchControlsModule::ReleaseButton(const std::string& name) {
    auto it = buttons_.find(name);
    // A release without a press is ignored, so the count never goes below 0 and the next press
    // still registers.
    if (it == buttons_.end() || it->second.presses == 0) return;
    if (--it->second.presses == 0) it->second.up = true;
}

}  // namespace sdk
