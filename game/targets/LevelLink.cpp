/*
 * Routes calls from the targets to the running level through replaceable function hooks. Each
 * default hook looks up the level's registered instance at the moment of the call, so no pointer
 * is kept here between calls. A failed lookup gives null or an empty value, and a win or fail
 * without its flow just logs a warning. The hooks are static and shared by all callers, so a
 * replacement stays in force until Reset.
 */
#include "game/targets/LevelLink.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "game/level/Game_Controller.h"
#include "game/level/levelComplete.h"
#include "game/level/levelFailed.h"
#include "game/state/LevelNumber.h"

namespace game {

namespace {

using levelManager::levelComplete;
using levelManager::levelFailed;

Game_Controller* Level() {
    return Game_Controller::Static.get();
}

engine::GameObject* LevelPlayer() {
    return Level() ? Level()->player.get() : nullptr;
}

engine::ui::Text* LevelTargetCount() {
    return Level() ? Level()->targetCount.get() : nullptr;
}

engine::ui::Image* LevelHealthBar() {
    return Level() ? Level()->healthBar.get() : nullptr;
}

std::optional<float> LevelQuota() {
    if (!Level()) return std::nullopt;
    const auto& quotas = Level()->animalCounter;
    // The level being played: a saved value outside 1 to 15 plays (and counts) as level 1.
    const int level = PlayableCurrentLevel("LevelLink");
    // Levels count from 1 and the list from 0: level 3 reads quotas[2]. A level beyond the list's
    // end has no quota.
    if (level > static_cast<int>(quotas.size())) return std::nullopt;
    return quotas[level - 1];
}

void LevelCompl() {
    if (levelComplete* win = levelComplete::instance.get()) return win->levelCompl();
    engine::Log::Warning("No level-complete flow in the scene.");
}

void LevelFail() {
    if (levelFailed* fail = levelFailed::instance.get()) return fail->levelFail();
    engine::Log::Warning("No level-failed flow in the scene.");
}

}  // namespace

std::function<engine::GameObject*()> LevelLink::player = LevelPlayer;
std::function<engine::ui::Text*()> LevelLink::targetCount = LevelTargetCount;
std::function<engine::ui::Image*()> LevelLink::healthBar = LevelHealthBar;
std::function<std::optional<float>()> LevelLink::quota = LevelQuota;
// Qualified: inside these definitions the bare names are LevelLink's own, which call back here.
std::function<void()> LevelLink::levelCompl = game::LevelCompl;
std::function<void()> LevelLink::levelFail = game::LevelFail;

engine::GameObject* LevelLink::Player() {
    return player();
}

// Looks up both before writing, so on false the counter keeps its old text.
bool LevelLink::WriteTargetText(int kills) {
    engine::ui::Text* text = targetCount();
    const std::optional<float> shown = quota();
    if (!text || !shown) {
        engine::Log::Info("No level setup with a target counter and quota in the scene.");
        return false;
    }
    // With 3 kills and a quota of 5 this gives "3 / 5"; std::to_string on the float would give
    // "5.000000".
    text->text = std::to_string(kills) + " / " + ShortestDecimal(*shown);
    return true;
}

void LevelLink::LevelCompl() {
    levelCompl();
}

void LevelLink::LevelFail() {
    levelFail();
}

// Must assign the same defaults as the definitions above.
void LevelLink::Reset() {
    player = LevelPlayer;
    targetCount = LevelTargetCount;
    healthBar = LevelHealthBar;
    quota = LevelQuota;
    levelCompl = game::LevelCompl;
    levelFail = game::LevelFail;
}

LONGSHOT_STATIC_RESET(LevelLink) {
    LevelLink::Reset();
}

std::string ShortestDecimal(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the start and end pointers.
    return {buffer, result.ptr};
}

}  // namespace game
