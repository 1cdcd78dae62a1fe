#pragma once

namespace engine {

enum class CursorLockMode {
    None,    // the cursor moves freely
    Locked,  // held at the window's centre and hidden; mouse motion still reads as "Mouse X/Y"
};

// The mouse cursor of the game's window (keyboard-and-mouse play hides and locks it). Without
// a window the settings are only kept.
class Cursor {
public:
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
};

}  // namespace engine
