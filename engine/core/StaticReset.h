#pragma once

namespace engine {

// Process-wide state (static instances, class-wide counters and flags, game state objects)
// that each fresh start must see at its defaults: every owner registers how to reset its own,
// and a test world resets all of it before it builds its engine.
class StaticReset {
public:
    using Reset = void (*)();

    // Returns true so that a registration can initialise a static (see LONGSHOT_STATIC_RESET).
    static bool Register(Reset reset);
    static void ResetAll();
};

}  // namespace engine

// Declares, in one .cpp, the reset of the statics named after it:
//   LONGSHOT_STATIC_RESET(GameManager) { GameManager::Instance() = {}; }
#define LONGSHOT_STATIC_RESET(Name)                                   \
    static void LongshotStaticReset_##Name();                         \
    [[maybe_unused]] static const bool longshotStaticReset_##Name =   \
        ::engine::StaticReset::Register(&LongshotStaticReset_##Name); \
    static void LongshotStaticReset_##Name()
