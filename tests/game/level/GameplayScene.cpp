/*
 * Gives each gameplay test a fresh start by resetting what outlives a world: the saved keys on
 * disk, the game manager's flags and the time scale. The constructor prepares these before a scene
 * loads, and the lookups then search the active scene by path.
 */
#include "tests/game/level/GameplayScene.h"

#include <unistd.h>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/state/BGMLoop.h"
#include "game/state/GameManager.h"
#include "game/state/NativeAd.h"
#include "game/state/_SavedPrefs.h"

namespace level_test {

GameplayScene::GameplayScene() {
    dir_ =
        std::filesystem::temp_directory_path() / ("longshot_level_" + std::to_string(::getpid()));
    // The folder is named after the process, so parallel runs stay apart; a leftover with the same
    // number is emptied first.
    std::filesystem::remove_all(dir_);
    engine::PlayerPrefs::Open(dir_);
    // Shots, triggers and the animals' footing need the physics world the game runs.
    engine().AddModule<engine::PhysicsWorld>();
    game::GameManager& gm = game::GameManager::Instance();
    gm.CountForRateUs = 0;
    gm.win = gm.gameover = gm.timeover = false;
    engine::Time::SetTimeScale(1);
    gm.isSound = gm.isMusic = gm.isVibrate = true;
}

GameplayScene::~GameplayScene() {
    game::NativeAd::canvas.reset();
    game::BGMLoop::BGM.reset();
    // The store is closed before its folder is deleted.
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir_);
}

bool GameplayScene::Load(int currentLevel, int highestLevel) {
    // Both levels are saved first so the loading scene can read them.
    game::_SavedPrefs::SetCurrentLevelNumber(currentLevel);
    game::_SavedPrefs::SetLevelNumber(highestLevel);
    if (!LoadScene("2_Gameplay")) return false;
    Step();
    return true;
}

engine::GameObject* GameplayScene::At(std::string_view path) {
    return engine().activeScene().FindPath(path);
}

std::string GameplayScene::TextOf(std::string_view path) {
    engine::GameObject* go = At(path);
    auto* text = go ? go->GetComponent<engine::ui::Text>() : nullptr;
    // A missing object or text yields a message naming the path, so a failed comparison explains
    // itself.
    return text ? text->text : "<no text at " + std::string(path) + ">";
}

}  // namespace level_test
