/*
 * Ends a level as lost: levelFail stops the countdown, uses the win and timeover flags of
 * GameManager to decide what to show, then starts a routine that mutes the music and asks for the
 * ad. Awake publishes the component through a static reference, which the static reset clears.
 */
#include "game/level/levelFailed.h"

#include "engine/core/StaticReset.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/LevelAudio.h"
#include "game/level/Timer.h"
#include "game/state/GameManager.h"
#include "game/state/NativeAd.h"

namespace game::levelManager {

engine::Ref<levelFailed> levelFailed::instance;

void levelFailed::Awake() {
    instance = this;
}

void levelFailed::levelFail() {
    Timer::timerIsRunning = false;
    GameManager& gm = GameManager::Instance();
    if (gm.win) return;
    // After a time-out neither the popup nor gameover is touched here, but the mute and the ad
    // still follow.
    if (!gm.timeover) {
        if (levelFailedPanel) levelFailedPanel->SetActive(true);
        if (NativeAd::canvas) NativeAd::canvas->SetEnabled(true);
        gm.gameover = true;
    }
    StartRoutine(ShowLevelFailAd());
}

engine::Routine levelFailed::ShowLevelFailAd() {
    SetMusicVolume(0);
    // Real time, so a time scale of zero cannot hold the ad back.
    co_await engine::WaitRealtime{0.6f};
    GameManager::Instance().showInter();
}

LONGSHOT_STATIC_RESET(levelFailed) { levelFailed::instance.reset(); }

LONGSHOT_REGISTER_TYPE(levelFailed) {
    type.Base<engine::Component>();
    type.Field("levelFailedPanel", &levelFailed::levelFailedPanel);
    type.Operation("levelFail", &levelFailed::levelFail);
}

}  // namespace game::levelManager
