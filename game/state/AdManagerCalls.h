#pragma once
#include <functional>
#include <string_view>

namespace game {

// The ad manager's rewarded show, whose outcome comes back through two callbacks: the one call
// of the screens that does not fit a named operation. The ad manager implements it.
class RewardedAdShow {
public:
    virtual void ShowRewardedAd(std::function<void()> success, std::function<void()> fail) = 0;

protected:
    ~RewardedAdShow() = default;
};

// Calls an operation of the persistent ad manager ("MobAdsNetwork"), found by its registered
// type so the screens run the same whether or not the advertising library is in the build.
// Without one, the call is skipped with a log line naming the caller; false then.
bool CallAdManager(std::string_view caller, std::string_view operation);

// ShowRewardedAd(success, fail) on the ad manager; the outcome may come frames later, so the
// callbacks check that what they call still exists. Without a manager it is skipped as above
// and neither callback runs.
bool CallAdManagerRewarded(std::string_view caller, std::function<void()> success,
                           std::function<void()> fail);

}  // namespace game
