/*
 * Defines the exclusive motion states of the player body and the event type that carries them to
 * listeners.
 */
#pragma once
#include <cstdint>

#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"

namespace game {

enum class PlayerMotionState : int32_t { Idling = 0, Walking = 1, Running = 2, OnAir = 3 };

using PlayerStateActions = engine::Event<PlayerMotionState>;

}  // namespace game

// Keep an entry here for each enumerator, so every state has a name.
LONGSHOT_ENUM_NAMES(game::PlayerMotionState, {"Idling", game::PlayerMotionState::Idling},
                    {"Walking", game::PlayerMotionState::Walking},
                    {"Running", game::PlayerMotionState::Running},
                    {"OnAir", game::PlayerMotionState::OnAir});
