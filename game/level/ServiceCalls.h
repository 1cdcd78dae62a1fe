#pragma once
#include <functional>
#include <string>

namespace game::services {

// The gameplay screen's calls into the ad manager and the analytics facade. A service that is
// not in the running game is skipped with a log line naming the caller, never a crash.
void ShowInterstitial(const char* caller);
void RateUs(const char* caller);
void ShowRewardedAd(const char* caller, std::function<void()> success, std::function<void()> fail);

void LogLevelStart(const char* caller, int level);
void LogLevelComplete(const char* caller, int level);
void LogLevelFail(const char* caller, int level);
void LogDesignEvent(const char* caller, const std::string& group, const std::string& name,
                    float value);

}  // namespace game::services
