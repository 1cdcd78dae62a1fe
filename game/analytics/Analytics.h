#pragma once
#include <string>

namespace game {

// The game's events, turned into the analytics library's design, progression and ad events.
// No state of its own: without an open library (a test that did not open one) each event is
// logged as not recorded and dropped.
class Analytics {
public:
    static void initialize(int unused);
    static void LogEvent(const std::string& eventCategory, const std::string& eventName,
                         float value);
    static void LogLevelStart(int levelNo);
    static void LogLevelComplete(int levelNo);
    static void LogLevelFail(int levelNo);
    static void rewardedVideoFailed(const std::string& scene, int value);
    static void rewardGivenToUser(const std::string& scene, int value);
    static void LogScreen(const std::string& screenName);
    static void GameOver();

    // The value as the design event id writes it: its shortest form, 1 as "1".
    static std::string FormatValue(float value);
};

}  // namespace game
