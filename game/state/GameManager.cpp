/*
 * Creates the shared game state on first request and hands out that one object.
 */
#include "game/state/GameManager.h"

#include "engine/core/StaticReset.h"

namespace game {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
    if (!instance) instance = new GameManager();  // lives until the process ends
    return *instance;
}

void GameManager::ResetToDefaults() {
    // Overwritten in place, so references from Instance() stay valid.
    if (instance) *instance = GameManager();
}

LONGSHOT_STATIC_RESET(GameManager) {
    GameManager::ResetToDefaults();
}

}  // namespace game
