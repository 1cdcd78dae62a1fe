#pragma once
// The on-screen controls library as game code reads it: axes and buttons by name, set by the
// controls laid out in the scene (TouchJoystick, TouchPad, TouchButton) and by scripts. The
// state lives in the running engine's TouchControlsModule; without one every axis reads 0, no
// button is pressed and the setters do nothing.
#include <string>
#include <string_view>

namespace sdk {

class TouchControls {
public:
    // A stick's position (-1..1), plus this frame's movement for look axes.
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);      // held
    static bool GetButtonDown(std::string_view name);  // pressed this frame
    static bool GetButtonUp(std::string_view name);    // released this frame

    // Holds the axis at the value until set again (a script holding a stick); false when no
    // TouchControlsModule runs.
    static bool SetAxis(const std::string& name, float value);
    // Adds to the axis for this frame only (a look pad's movement).
    static bool AddAxisDelta(const std::string& name, float delta);
    static bool SetButtonDown(const std::string& name);
    static bool SetButtonUp(const std::string& name);
};

}  // namespace sdk
