#pragma once
#include "game/state/PersistentInstance.h"

namespace game {

// The one background-sound holder of the process: the first survives every scene load, a copy
// that a reloaded scene brings destroys itself. Read through Instance().
class BgSoundController : public PersistentInstance<BgSoundController> {};

}  // namespace game
