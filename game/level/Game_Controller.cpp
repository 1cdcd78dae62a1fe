/*
 * Sets up the chosen level in two steps. Awake settles the level number, fills the per-level
 * arrays from records when asked, then has SetInitial switch on the environment, skybox and level
 * objects and put the player at the marker. Start clears the outcome flags, raises ELevelStarted,
 * and sets the counter, animal group and story. Levels count from 1 and arrays from 0, so level 3
 * reads index 2; environments and skyBoxes go by LevelEnvironment instead. A missing element logs
 * an error and ends the step, leaving what follows it undone.
 */
#include "game/level/Game_Controller.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSettings.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelRecord.h"
#include "game/state/GameManager.h"
#include "game/state/LevelNumber.h"
#include "game/state/_SavedPrefs.h"

namespace game {

engine::Ref<Game_Controller> Game_Controller::Static;
engine::Event<> Game_Controller::ELevelStarted;

namespace {

constexpr const char* kWho = "Game_Controller";

// The element of a per-level array, or null with an error line naming the field and index:
// a missing element stops the step that needed it.
template <class T>
T* Element(std::vector<engine::Ref<T>>& array, size_t index, const char* field) {
    if (index < array.size() && array[index]) return array[index].get();
    engine::Log::Error(std::string(kWho) + ": " + field + "[" + std::to_string(index) +
                       "] is missing");
    return nullptr;
}

// Unlike Element, this checks only the index, so a null skybox passes. The pointer leads into the
// vector and holds only until that vector changes.
template <class T>
const T* Value(const std::vector<T>& array, size_t index, const char* field) {
    if (index < array.size()) return &array[index];
    engine::Log::Error(std::string(kWho) + ": " + field + "[" + std::to_string(index) +
                       "] is missing");
    return nullptr;
}

// Shortest decimal form: a quota of 5 prints as 5, of 2.5 as 2.5.
std::string ShortestNumber(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the end pointer gives the length.
    return std::string(buffer, result.ptr);
}

}  // namespace

void Game_Controller::Awake() {
    Static = this;
    // A nonzero currentLevel replaces the saved choice, and is stored before the level is asked
    // for below.
    if (currentLevel != 0) _SavedPrefs::SetCurrentLevelNumber(currentLevel);
    // Has to come before SetInitial, which reads the arrays this fills.
    if (levelsFromRecords)
        BuildLevelsFromRecords(*this, levelsFromRecords->transform(), PlayableCurrentLevel(kWho));
    SetInitial();
}

void Game_Controller::SetInitial() {
    const int level = PlayableCurrentLevel(kWho);
    const int e = LevelEnvironment(level);
    // A negative index skips environment and skybox and goes on to the level's own objects.
    if (e >= 0) {
        engine::GameObject* environment = Element(environments, e, "environments");
        if (!environment) return;
        environment->SetActive(true);
        const auto* sky = Value(skyBoxes, e, "skyBoxes");
        if (!sky) return;
        engine::render::RenderSettings::skybox = *sky;
    }
    engine::GameObject* own = Element(lPlay, level - 1, "lPlay");
    if (!own) return;
    own->SetActive(true);
    // GroundLevel lifts the marker by the terrain height, so the player is placed after it; the
    // other way round the player would start at the unlifted height.
    if (levelsFromRecords) GroundLevel(*this, level);
    PlaceAtMarker(level);
}

void Game_Controller::PlaceAtMarker(int level) {
    engine::GameObject* marker = Element(levelPositions, level - 1, "levelPositions");
    if (!marker) return;
    if (!player) {
        engine::Log::Error(std::string(kWho) + ": player is missing");
        return;
    }
    const engine::Transform& t = marker->transform();
    PositonPlayer(*player, t.localPosition(), t.localEulerAngles());
}

void Game_Controller::PositonPlayer(engine::GameObject& obj, const engine::Vector3& pos,
                                    const engine::Vector3& rot) {
    obj.transform().SetLocalPosition(pos);
    obj.transform().SetEulerAngles(rot);
}

void Game_Controller::LevelsSetting() {
    const int level = PlayableCurrentLevel(kWho);
    // Levels 1 to 3 only; for any other level the player stays put.
    if (level >= 1 && level <= 3) PlaceAtMarker(level);
}

void Game_Controller::Start() {
    const int level = PlayableCurrentLevel(kWho);
    GameManager& gm = GameManager::Instance();
    // Cleared first, so ELevelStarted listeners see a level without an outcome. LevelWin and
    // LevelFail test these flags, and one left over from the last play would hold back their
    // popups.
    gm.gameover = false;
    gm.win = false;
    gm.timeover = false;
    ELevelStarted.Invoke();
    if (levelsFromRecords) ApplyLevelWind(level);
    const float* quota = Value(animalCounter, level - 1, "animalCounter");
    if (!quota) return;
    if (!targetCount) {
        engine::Log::Error(std::string(kWho) + ": targetCount is missing");
        return;
    }
    // KillDebrief reads the kills from the front of this text, so the " / " must stay: a quota of
    // 5 gives "0 / 5".
    targetCount->text = "0 / " + ShortestNumber(*quota);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // All groups go off before this level's goes on, so one left active in the scene does not add
    // its animals.
    for (auto& group : animRenders)
        if (group) group->SetActive(false);
    engine::GameObject* group = Element(animRenders, level - 1, "animRenders");
    if (!group) return;
    group->SetActive(true);
    const std::string* story = Value(storyStrings, level - 1, "storyStrings");
    if (!story) return;
    if (!storyText) {
        engine::Log::Error(std::string(kWho) + ": storyText is missing");
        return;
    }
    storyText->text = *story;
}

LONGSHOT_STATIC_RESET(Game_Controller) {
    Game_Controller::Static.reset();
}

LONGSHOT_REGISTER_TYPE(Game_Controller) {
    type.Base<engine::Component>();
    type.Field("currentLevel", &Game_Controller::currentLevel);
    type.Field("targetCount", &Game_Controller::targetCount);
    type.Field("animalCounter", &Game_Controller::animalCounter);
    type.Field("animRenders", &Game_Controller::animRenders);
    type.Field("lPlay", &Game_Controller::lPlay);
    type.Field("levelPositions", &Game_Controller::levelPositions);
    type.Field("player", &Game_Controller::player);
    // Each skybox is a material file or an inline material.
    type.Field("skyBoxes", [](Game_Controller& c, const engine::Json& j, engine::LoadContext& ctx) {
        if (!j.is_array()) throw engine::FieldError("expected a list");
        c.skyBoxes.clear();
        // A null entry still takes a slot, which keeps later skyboxes aligned with the
        // environments of the same index.
        for (const engine::Json& e : j)
            c.skyBoxes.push_back(e.is_null() ? nullptr : engine::render::ReadMaterial(e, ctx));
    });
    type.Field("environments", &Game_Controller::environments);
    type.Field("storyStrings", &Game_Controller::storyStrings);
    type.Field("storyText", &Game_Controller::storyText);
    type.Field("healthBar", &Game_Controller::healthBar);
    type.Field("levelsFromRecords", &Game_Controller::levelsFromRecords);
    type.Operation("SetInitial", &Game_Controller::SetInitial);
    type.Operation("LevelsSetting", &Game_Controller::LevelsSetting);
}

}  // namespace game
