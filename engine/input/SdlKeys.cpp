/*
 * Translates SDL keycodes and mouse button numbers into KeyCode. Runs of letters, digits and
 * function keys are mapped by their distance from the first key, the rest one by one in NamedKey.
 */
#include "engine/input/SdlKeys.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {

// Holds only while KeyCode lists the run in SDL's order without gaps; a key inserted between A and
// Z would shift the ones after it.
KeyCode Offset(KeyCode first, int32_t offset) {
    return static_cast<KeyCode>(static_cast<int>(first) + offset);
}

KeyCode NamedKey(int32_t sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        // The phone's back button reads as Escape, as game code expects of a back key.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

}  // namespace

KeyCode KeyFromSdl(int32_t sdlKeycode) {
    // SDL's letter keycodes are the lowercase characters, with or without shift. SDLK_d is 3 past
    // SDLK_a and so gives D.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return Offset(KeyCode::A, sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return Offset(KeyCode::Alpha0, sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
        return Offset(KeyCode::F1, sdlKeycode - SDLK_F1);
    return NamedKey(sdlKeycode);
}

KeyCode MouseButtonFromSdl(uint8_t sdlButton) {
    // SDL counts from 1 with middle before right; the game counts left, right, middle from 0.
    if (sdlButton == SDL_BUTTON_RIGHT) return KeyCode::Mouse1;
    if (sdlButton == SDL_BUTTON_MIDDLE) return KeyCode::Mouse2;
    // SDL's left button 1 becomes 0 and so Mouse0, and 4 becomes Mouse3. An SDL button of 0
    // becomes -1, which MouseButtonKey turns into None.
    return MouseButtonKey(static_cast<int>(sdlButton) - 1);
}

}  // namespace engine
