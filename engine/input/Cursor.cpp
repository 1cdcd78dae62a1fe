/*
 * Keeps the requested cursor lock and visibility in one process-wide state, which the getters
 * read, and passes each change on to SDL while its video subsystem is running.
 */
#include "engine/input/Cursor.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {

struct CursorState {
    CursorLockMode lockState = CursorLockMode::None;
    bool visible = true;
};

CursorState& State() {
    static CursorState state;
    return state;
}

bool HasVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

CursorLockMode Cursor::lockState() {
    return State().lockState;
}

void Cursor::SetLockState(CursorLockMode mode) {
    // Stored ahead of the video check, so lockState() reports the last requested mode even when
    // SDL was not told.
    State().lockState = mode;
    // SDL's relative mode keeps the pointer in place and reports raw motion.
    if (HasVideo()) SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
}

bool Cursor::visible() {
    return State().visible;
}

void Cursor::SetVisible(bool visible) {
    State().visible = visible;
    if (HasVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine
