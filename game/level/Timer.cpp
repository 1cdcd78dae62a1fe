/*
 * Runs the level's countdown and starts the fail flow when it ends. Awake may fill the limits from
 * the records, Start picks the current level's limit and holds the clock, and Update counts down
 * only while the static timerIsRunning is true, a flag that levelComplete also clears on a win.
 */
#include "game/level/Timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/LevelRecord.h"
#include "game/level/levelFailed.h"
#include "game/state/GameManager.h"
#include "game/state/LevelNumber.h"

namespace game {

bool Timer::timerIsRunning = true;

void Timer::Awake() {
    if (!timeFromRecords || !timeGiven.empty()) return;
    for (int level = 1; level <= kLevelCount; ++level) {
        const auto record = LevelRecord::Load(level);
        // An unreadable record still takes a slot, because the list is indexed by level - 1;
        // skipping it would shift every later level's limit.
        timeGiven.push_back(record ? record->timeLimit : 0);
    }
}

void Timer::Start() {
    timerIsRunning = false;
    const int level = PlayableCurrentLevel("Timer");
    if (level - 1 >= static_cast<int>(timeGiven.size())) {
        engine::Log::Error("Timer: timeGiven[" + std::to_string(level - 1) + "] is missing");
        return;
    }
    timeRemaining = timeGiven[level - 1];
    // The full limit shows under the start popup, until the countdown runs.
    DisplayTime(timeRemaining);
}

void Timer::Update() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        DisplayTime(timeRemaining);
        // The last step may pass below zero: 0.01 s left and a 0.02 s frame give -0.01. The next
        // Update then fails the level, resets the time to 0 and stops the clock, so this happens
        // once.
        timeRemaining -= engine::Time::deltaTime();
        return;
    }
    levelFail();
    timeRemaining = 0;
    timerIsRunning = false;
}

std::string Timer::Format(float t) {
    const double minutes = std::floor(t / 60.0);
    // Floored before printing, since "%02.0f" rounds: 59.7 s would otherwise read "00:60".
    const double seconds = std::floor(std::fmod(static_cast<double>(t), 60.0));
    char text[48];
    std::snprintf(text, sizeof text, "%02.0f:%02.0f", minutes, seconds);
    return text;
}

void Timer::DisplayTime(float timeToDisplay) {
    if (timeText) timeText->text = Format(timeToDisplay);
}

void Timer::levelFail() {
    GameManager::Instance().timeover = true;
    if (timeOverPanel) timeOverPanel->SetActive(true);
    if (levelManager::levelFailed::instance)
        levelManager::levelFailed::instance->levelFail();
    else
        engine::Log::Error("Timer: no fail flow in the scene");
}

LONGSHOT_STATIC_RESET(Timer) {
    // The flag is static and outlives any one Timer, so it needs its own reset.
    Timer::timerIsRunning = true;
}

LONGSHOT_REGISTER_TYPE(Timer) {
    type.Base<engine::Component>();
    type.Field("timeGiven", &Timer::timeGiven);
    type.Field("timeRemaining", &Timer::timeRemaining);
    type.Field("timeText", &Timer::timeText);
    type.Field("timeOverPanel", &Timer::timeOverPanel);
    type.Field("timeFromRecords", &Timer::timeFromRecords);
    type.Operation("levelFail", &Timer::levelFail);
}

}  // namespace game
