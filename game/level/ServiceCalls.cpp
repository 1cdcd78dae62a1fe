#include "game/level/ServiceCalls.h"

#include "engine/core/Log.h"
#include "game/analytics/Analytics.h"
#include "game/state/AdManagerCalls.h"
#include "sdk/analytics/AnalyticsLibrary.h"

namespace game::services {

namespace {

// Events go to the analytics facade when the library is open (the game opens it at start-up);
// a world without it skips them with a line naming the caller.
bool AnalyticsOpen(const char* caller, const std::string& event) {
    if (sdk::AnalyticsLibrary::Current()) return true;
    engine::Log::Info(std::string(caller) + ": no analytics library; " + event + " skipped");
    return false;
}

}  // namespace

void ShowInterstitial(const char* caller) {
    CallAdManager(caller, "ShowInterstitial");
}

void RateUs(const char* caller) {
    CallAdManager(caller, "RateUs");
}

void ShowRewardedAd(const char* caller, std::function<void()> success, std::function<void()> fail) {
    CallAdManagerRewarded(caller, std::move(success), std::move(fail));
}

void LogLevelStart(const char* caller, int level) {
    if (AnalyticsOpen(caller, "level start " + std::to_string(level)))
        Analytics::LogLevelStart(level);
}
void LogLevelComplete(const char* caller, int level) {
    if (AnalyticsOpen(caller, "level complete " + std::to_string(level)))
        Analytics::LogLevelComplete(level);
}
void LogLevelFail(const char* caller, int level) {
    if (AnalyticsOpen(caller, "level fail " + std::to_string(level)))
        Analytics::LogLevelFail(level);
}
void LogDesignEvent(const char* caller, const std::string& group, const std::string& name,
                    float value) {
    if (AnalyticsOpen(caller, group + ":" + name + ":" + Analytics::FormatValue(value)))
        Analytics::LogEvent(group, name, value);
}

}  // namespace game::services
