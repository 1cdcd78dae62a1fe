#pragma once
// The gameplay scene as the game loads it, in a test world with its own saved keys.
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace level_test {

class GameplayScene : public testing_support::TestWorld {
public:
    GameplayScene();
    ~GameplayScene();

    // Saves the current and highest levels, then loads "2_Gameplay" and runs its first frame.
    bool Load(int currentLevel, int highestLevel = 1);
    // An object of the scene by path, active or not.
    engine::GameObject* At(std::string_view path);
    bool Shown(std::string_view path) { return At(path) && At(path)->activeInHierarchy(); }
    std::string TextOf(std::string_view path);

private:
    std::filesystem::path dir_;
};

}  // namespace level_test
