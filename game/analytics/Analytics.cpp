/*
 * Turns game events into calls on the analytics library. Design events get an id of parts joined
 * by colons; level and rewarded-ad events are sent twice, once in the library's own form and once
 * as a design event. Every call looks the library up afresh through Library, and without one the
 * event is logged as a warning and dropped, not queued.
 */
#include "game/analytics/Analytics.h"

#include <array>
#include <charconv>

#include "engine/core/Log.h"
#include "game/state/_SavedPrefs.h"
#include "sdk/analytics/AnalyticsLibrary.h"

namespace game {

namespace {

constexpr int kLevelMode = 1;
constexpr int kTrainingMode = 2;

// The text serves only the warning. Callers must test the result for null.
sdk::AnalyticsLibrary* Library(const std::string& what) {
    auto* library = sdk::AnalyticsLibrary::Current();
    if (!library)
        engine::Log::Warning("Analytics event not recorded (no analytics library): " + what);
    return library;
}

// Level 7 started in mode 2 sends a Start progression with 7, then the design event
// "LevelStart:TrainingMode:7". In a mode other than 1 or 2 only the progression event is sent.
void Progression(sdk::ProgressionStatus status, const char* modeCategory, int levelNo) {
    const std::string id = std::string(sdk::AnalyticsLibrary::Name(status)) + ":GamePlay:Level";
    if (auto* library = Library(id))
        library->AddProgressionEvent(status, "GamePlay", "Level", "", levelNo);
    // The mode is read afresh each time: nothing caches it.
    const int mode = _SavedPrefs::GetMode();
    if (mode == kTrainingMode)
        Analytics::LogEvent(modeCategory, "TrainingMode", static_cast<float>(levelNo));
    else if (mode == kLevelMode)
        Analytics::LogEvent(modeCategory, "LevelMode", static_cast<float>(levelNo));
}

void RewardedAdEvent(sdk::AdAction action, const std::string& scene, int value) {
    if (auto* library = Library(std::string("ad ") + sdk::AnalyticsLibrary::Name(action)))
        library->AddAdEvent(action, sdk::AdType::RewardedVideo, scene, std::to_string(value));
}

}  // namespace

std::string Analytics::FormatValue(float value) {
    std::array<char, 32> text{};
    // to_chars writes the shortest text that reads back as the same float, whatever the locale: 5
    // gives "5" and 2.5 gives "2.5". That always fits in 32 characters.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// The argument is ignored.
void Analytics::initialize(int) {
    if (auto* library = Library("start")) library->StartSession();
}

void Analytics::LogEvent(const std::string& eventCategory, const std::string& eventName,
                         float value) {
    const std::string id = eventCategory + ":" + eventName + ":" + FormatValue(value);
    if (auto* library = Library(id)) library->AddDesignEvent(id, value);
}

void Analytics::LogLevelStart(int levelNo) {
    Progression(sdk::ProgressionStatus::Start, "LevelStart", levelNo);
}

void Analytics::LogLevelComplete(int levelNo) {
    Progression(sdk::ProgressionStatus::Complete, "LevelComplete", levelNo);
}

void Analytics::LogLevelFail(int levelNo) {
    Progression(sdk::ProgressionStatus::Fail, "LevelFail", levelNo);
}

void Analytics::rewardedVideoFailed(const std::string& scene, int value) {
    // For scene "Shop" and value 3 the design event is "Shop:RewardFailed:3"; the ad event carries
    // the 3 as text.
    LogEvent(scene, "RewardFailed", static_cast<float>(value));
    RewardedAdEvent(sdk::AdAction::FailedShow, scene, value);
}

void Analytics::rewardGivenToUser(const std::string& scene, int value) {
    LogEvent(scene, "RewardGiven", static_cast<float>(value));
    RewardedAdEvent(sdk::AdAction::RewardReceived, scene, value);
}

void Analytics::LogScreen(const std::string& screenName) {
    // Built here and not through LogEvent, which would add the value to the id:
    // "screenName:Shop:0" instead of "screenName:Shop".
    const std::string id = "screenName:" + screenName;
    // A screen event has no value of its own.
    if (auto* library = Library(id)) library->AddDesignEvent(id, 0);
}

void Analytics::GameOver() {
    if (auto* library = Library("end of play")) library->EndSession();
}

}  // namespace game
