#pragma once
// What game code reads of the keyboard, mouse and touches, as the running engine's InputModule
// holds them for this frame. Without an InputModule (headless tests) nothing is pressed, every
// axis is 0 and there are no touches; while an InputCapture is held, the same (InputCapture.h).
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool anyKey();  // any key or mouse button held
    static bool anyKeyDown();

    // Screen pixels from the bottom-left corner; z is 0.
    static Vector3 mousePosition();

    // "Horizontal" and "Vertical" (A/D, W/S and the arrows): GetAxis eases towards -1..1,
    // GetAxisRaw is -1, 0 or 1. "Mouse X" and "Mouse Y": this frame's mouse motion, the same in
    // both, positive right and up.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    static int touchCount();
    // A touch with fingerId -1 for an index outside 0..touchCount()-1.
    static Touch GetTouch(int index);

    // Whether the first finger also acts as mouse button 0 (on by default).
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool simulate);
};

}  // namespace engine
