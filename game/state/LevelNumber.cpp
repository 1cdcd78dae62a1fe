/*
 * Bounds the saved level before play, so 0, 16 and -3 all come out as 1. A store never written
 * also reads 0, so a first run logs the warning.
 */
#include "game/state/LevelNumber.h"

#include <string>

#include "engine/core/Log.h"
#include "game/state/_SavedPrefs.h"

namespace game {

int PlayableLevel(int savedLevel, const char* reader) {
    if (savedLevel >= 1 && savedLevel <= kLevelCount) return savedLevel;
    engine::Log::Warning(std::string(reader) + ": saved level " + std::to_string(savedLevel) +
                         " is outside 1 to " + std::to_string(kLevelCount) + "; playing level 1");
    return 1;
}

int PlayableCurrentLevel(const char* reader) {
    return PlayableLevel(_SavedPrefs::GetCurrentLevelNumber(), reader);
}

}  // namespace game
