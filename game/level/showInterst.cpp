/*
 * Reports the outcome named by chkString when the component is enabled, then starts a routine that
 * requests the ad. The text selects only the log call, so an unmatched one logs nothing and still
 * leads to the interstitial.
 */
#include "game/level/showInterst.h"

#include "engine/core/TypeRegistry.h"
#include "game/level/ServiceCalls.h"
#include "game/state/_SavedPrefs.h"

namespace game {

namespace {
constexpr const char* kWho = "showInterst";
}

void showInterst::OnEnable() {
    const int level = _SavedPrefs::GetCurrentLevelNumber();
    if (chkString == "LevelComplete")
        services::LogLevelComplete(kWho, level);
    else if (chkString == "LevelFailed")
        services::LogLevelFail(kWho, level);
    else if (chkString == "TimeOver")
        services::LogDesignEvent(kWho, "GamePlay", "TimeOver", 1);
    StartRoutine(RequestInterstitial());
}

engine::Routine showInterst::RequestInterstitial() {
    // Unscaled time, so the wait also ends while the game is frozen.
    co_await engine::WaitRealtime{0.5f};
    services::ShowInterstitial(kWho);
}

LONGSHOT_REGISTER_TYPE(showInterst) {
    type.Base<engine::Component>();
    type.Field("chkString", &showInterst::chkString);
}

}  // namespace game
