#include "game/targets/LevelLink.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

namespace game {

engine::GameObject* LevelLink::Player() {
    return player ? player() : nullptr;
}

bool LevelLink::WriteTargetText(int kills) {
    engine::ui::Text* text = targetCount ? targetCount() : nullptr;
    const std::optional<float> shown = quota ? quota() : std::nullopt;
    if (!text || !shown) {
        engine::Log::Info("No level setup with a target counter in the scene.");
        return false;
    }
    text->text = std::to_string(kills) + " / " + ShortestDecimal(*shown);
    return true;
}

void LevelLink::LevelCompl() {
    if (levelCompl) return levelCompl();
    engine::Log::Warning("No level-complete flow in the scene.");
}

void LevelLink::LevelFail() {
    if (levelFail) return levelFail();
    engine::Log::Warning("No level-failed flow in the scene.");
}

void LevelLink::Unbind() {
    player = {};
    targetCount = {};
    healthBar = {};
    quota = {};
    levelCompl = {};
    levelFail = {};
}

LONGSHOT_STATIC_RESET(LevelLink) {
    LevelLink::Unbind();
}

std::string ShortestDecimal(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

}  // namespace game
