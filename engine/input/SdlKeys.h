#pragma once
#include <cstdint>

#include "engine/input/KeyCode.h"

namespace engine {

// None for keys and buttons the game has no name for.
KeyCode KeyFromSdl(int32_t sdlKeycode);
KeyCode MouseButtonFromSdl(uint8_t sdlButton);

}  // namespace engine
