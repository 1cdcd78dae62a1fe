/*
 * Plays out a won level. levelCompl starts a routine that waits, stops the countdown, shows the
 * panels, raises the win flag, unlocks the next level and finally freezes game time. The closing
 * ad runs in a second routine that must go on during that freeze.
 */
#include "game/level/levelComplete.h"

#include "engine/core/Time.h"
#include "engine/core/StaticReset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Handheld.h"
#include "game/level/LevelAudio.h"
#include "game/level/Timer.h"
#include "game/state/GameManager.h"
#include "game/state/NativeAd.h"
#include "game/state/_SavedPrefs.h"

namespace game::levelManager {

engine::Ref<levelComplete> levelComplete::instance;

void levelComplete::Awake() {
    instance = this;
}

void levelComplete::levelCompl() {
    StartRoutine(levelComp());
}

engine::Routine levelComplete::levelComp() {
    co_await engine::WaitSeconds{3};
    Timer::timerIsRunning = false;
    if (levelCompletePanel) levelCompletePanel->SetActive(true);
    if (NativeAd::canvas) NativeAd::canvas->SetEnabled(true);
    if (_SavedPrefs::GetVibration() == kSettingOn) engine::Handheld::Vibrate();
    SetMusicVolume(0);
    GameManager& gm = GameManager::Instance();
    // LevelStars polls this flag and awards its stars once it is set.
    gm.win = true;
    if (gm.gameover && gm.timeover) co_return;
    // Must follow the enabling of the native ad canvas above, because the rating prompt hides that
    // canvas again.
    if (_SavedPrefs::GetRateUs() == 0) CheckForRateUs();
    if (_SavedPrefs::GetCurrentLevelNumber() == 15) {
        if (wellDonePanel) wellDonePanel->SetActive(true);
    } else if (levelCompletePanel) {
        levelCompletePanel->SetActive(true);
    }
    OpenLock();
    StartRoutine(ShowLevelWinAd());
    engine::Time::SetTimeScale(0);
}

void levelComplete::CheckForRateUs() {
    if (_SavedPrefs::GetRateUs() != 0) return;
    GameManager& gm = GameManager::Instance();
    gm.CountForRateUs += 1;
    // Every third counted win prompts: the count goes 1, 2, 3 and back to 0, for as long as the
    // saved rating value stays 0.
    if (gm.CountForRateUs != 3) return;
    gm.CountForRateUs = 0;
    if (rateUsPanel) rateUsPanel->SetActive(true);
    if (NativeAd::canvas) NativeAd::canvas->SetEnabled(false);
}

void levelComplete::OpenLock() {
    const int level = _SavedPrefs::GetLevelNumber();
    // Only a win on the newest unlocked level moves the lock: with 7 unlocked, winning 7 opens 8,
    // while replaying 3 changes nothing. The limit of 14 keeps the number from passing 15.
    if (level <= 14 && _SavedPrefs::GetCurrentLevelNumber() == level)
        _SavedPrefs::SetLevelNumber(level + 1);
}

engine::Routine levelComplete::ShowLevelWinAd() {
    if (gameplaySound) {
        gameplaySound->SetVolume(0);
        gameplaySound->Stop();
    }
    // Waits in real time, because levelComp sets the time scale to 0 right after starting this
    // routine.
    co_await engine::WaitRealtime{0.6f};
    GameManager::Instance().showInter();
}

LONGSHOT_STATIC_RESET(levelComplete) { levelComplete::instance.reset(); }

LONGSHOT_REGISTER_TYPE(levelComplete) {
    type.Base<engine::Component>();
    type.Field("levelCompletePanel", &levelComplete::levelCompletePanel);
    type.Field("wellDonePanel", &levelComplete::wellDonePanel);
    type.Field("rateUsPanel", &levelComplete::rateUsPanel);
    type.Field("gameplaySound", &levelComplete::gameplaySound);
    type.Operation("levelCompl", &levelComplete::levelCompl);
    type.Operation("OpenLock", &levelComplete::OpenLock);
    type.Operation("CheckForRateUs", &levelComplete::CheckForRateUs);
}

}  // namespace game::levelManager
