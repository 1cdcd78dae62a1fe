#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// How the targets reach the level they live in: the level setup's player, target counter,
// quota and health bar, and the win and fail flows, through their registered instances. Tests
// put stand-ins in the hooks; Reset puts the level's own back.
struct LevelLink {
    static std::function<engine::GameObject*()> player;
    static std::function<engine::ui::Text*()> targetCount;
    static std::function<engine::ui::Image*()> healthBar;
    // The current level's quota, as the counter shows it after " / ".
    static std::function<std::optional<float>()> quota;
    static std::function<void()> levelCompl;
    static std::function<void()> levelFail;

    static engine::GameObject* Player();
    // Writes "<kills> / <quota>" into the target counter; false when there is no level.
    static bool WriteTargetText(int kills);
    static void LevelCompl();
    static void LevelFail();
    static void Reset();
};

// A number in its shortest decimal form: 5 prints "5", 2.5 prints "2.5".
std::string ShortestDecimal(float value);

}  // namespace game
