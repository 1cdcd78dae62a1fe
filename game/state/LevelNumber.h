#pragma once

namespace game {

inline constexpr int kLevelCount = 15;

// The current level as the gameplay scene may use it: a saved value outside 1 to 15 (a corrupt
// or hand-edited store) is played as level 1, with a warning naming the value and the reader.
int PlayableLevel(int savedLevel, const char* reader);
int PlayableCurrentLevel(const char* reader);

}  // namespace game
