#pragma once

namespace game {

// The game's scenes, in build order.
inline constexpr const char* kMainMenuScene = "0_MainMenu";
inline constexpr const char* kLevelSelectionScene = "1_LevelSelection";
inline constexpr const char* kGameplayScene = "2_Gameplay";

}  // namespace game
