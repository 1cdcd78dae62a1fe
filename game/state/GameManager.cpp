#include "game/state/GameManager.h"

namespace game {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
    if (!instance) instance = new GameManager();  // lives until the process ends
    return *instance;
}

}  // namespace game
