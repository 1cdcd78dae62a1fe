/*
 * Turns a tap on a level into a saved choice and a scene load. CheckLevelAtStart sets up locks and
 * outline from the saved numbers; BtnLevel moves the outline and passes on to BtnStart, which
 * saves the level and starts AdCall and LoadLevel side by side. LoadLevel hands its operation to
 * Update through bar and isOk, and Update moves the loading bars. The unlock path runs from the
 * confirmation popup through the rewarded ad and back into CheckLevelAtStart.
 */
#include "game/menus/LevelSelection.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/analytics/Analytics.h"
#include "game/menus/MenuParts.h"
#include "game/state/AdManagerCalls.h"
#include "game/state/GameManager.h"
#include "game/state/SceneNames.h"
#include "game/state/_SavedPrefs.h"

namespace game {

using menus::PlaySound;
using menus::SetShown;

// An index past the end is ignored, so a list may hold fewer entries than there are levels.
void LevelSelection::Show(const std::vector<engine::Ref<engine::GameObject>>& list, size_t index,
                          bool shown) {
    if (index < list.size()) SetShown(list[index], shown);
}

void LevelSelection::Start() {
    engine::Time::SetTimeScale(1);
    if (GameManager::Instance().isSound) engine::AudioListener::SetPause(false);
    bgm = menus::MusicSource();
    levelNum = 1;
    if (bgm) {
        // The music plays on while the listener is paused for the sound setting; only its volume
        // follows the music setting.
        bgm->SetIgnoreListenerPause(true);
        bgm->SetVolume(GameManager::Instance().isMusic ? 1.0f : 0.0f);
    }
    CheckLevelAtStart();
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void LevelSelection::CheckLevelAtStart() {
    // Zero counts as never saved, so level 1 is open and chosen from the first visit.
    if (_SavedPrefs::GetLevelNumber() == 0) _SavedPrefs::SetLevelNumber(1);
    if (_SavedPrefs::GetCurrentLevelNumber() == 0) _SavedPrefs::SetCurrentLevelNumber(1);
    // With 4 levels unlocked, locks 0 to 3 are hidden. The second bound covers a saved number
    // larger than the list.
    for (int i = 0; i < _SavedPrefs::GetLevelNumber() && i < static_cast<int>(locks.size()); ++i)
        SetShown(locks[i], false);
    levelNum = _SavedPrefs::GetCurrentLevelNumber();
    // Levels count from 1 and outlines from 0. The test keeps a level below 1 from becoming a huge
    // unsigned index.
    if (levelNum >= 1) Show(outlines, static_cast<size_t>(levelNum - 1), true);
}

void LevelSelection::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) BackKey();
    // LoadLevel sets both, so the bars stand still during its wait.
    if (!isOk || !bar) return;
    menus::FollowLoad(filling, *bar);
    menus::FollowLoad(fillingAd, *bar);
}

void LevelSelection::OnApplicationQuit() {
    Analytics::LogEvent("LevelSelection", "QuitGame", 1);
}

void LevelSelection::BtnLevel(int num) {
    PlaySound(levelTap);
    levelNum = num;
    // The previous choice is already overwritten, so every outline is cleared before the new one
    // is shown.
    for (const auto& outline : outlines) SetShown(outline, false);
    if (levelNum >= 1) Show(outlines, static_cast<size_t>(levelNum - 1), true);
    BtnStart();
}

void LevelSelection::BtnStart() {
    // A locked level is only highlighted.
    if (levelNum > _SavedPrefs::GetLevelNumber()) return;
    // Saved only past the lock check, so tapping a locked level leaves the stored choice as it
    // was.
    _SavedPrefs::SetCurrentLevelNumber(levelNum);
    Analytics::LogEvent("LevelSelection", "SelectedLevel", static_cast<float>(levelNum));
    const bool online =
        engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    // Reachability decides only which loading panel appears; the ad request is started either way.
    SetShown(online ? loadingAd : loading, true);
    StartRoutine(AdCall());
    StartRoutine(LoadLevel());
}

void LevelSelection::BackKey() {
    const auto shown = [this](size_t i) {
        return i < popups.size() && popups[i] && popups[i]->activeSelf();
    };
    // The failure popup opens over the confirmation, so it is tested first, and BtnOk closes both.
    if (shown(1)) {
        BtnOk();
    } else if (shown(0)) {
        NoAd();
    } else {
        BtnBack();
    }
}

void LevelSelection::BtnBack() {
    PlaySound(click);
    engine::SceneManager::LoadScene(kMainMenuScene);
}

void LevelSelection::UnlockLevelConfirmation() {
    PlaySound(click);
    Show(popups, 0, true);
}

// The outcome can come frames later, after the player has left this screen.
void LevelSelection::ShowRewardedAd() {
    PlaySound(click);
    // Captured by value in place of the raw pointer, so each callback can test it before the call.
    const engine::Ref<LevelSelection> self = this;
    CallAdManagerRewarded(
        "LevelSelection",
        [self] {
            if (self) self->RewardSuccessfull();
        },
        [self] {
            if (self) self->RewardFailed();
        });
}

void LevelSelection::NoAd() {
    Show(popups, 0, false);
}

// The rewarded unlock reaches level 10 at most.
void LevelSelection::RewardSuccessfull() {
    // A saved 9 becomes 10 and a saved 10 stays; the popup closes in both cases.
    if (_SavedPrefs::GetLevelNumber() <= 9)
        _SavedPrefs::SetLevelNumber(_SavedPrefs::GetLevelNumber() + 1);
    Show(popups, 0, false);
    for (const auto& outline : outlines) SetShown(outline, false);
    // Hides the lock of the new level. It also puts the outline back on the saved current level,
    // even if a locked one was highlighted last.
    CheckLevelAtStart();
}

void LevelSelection::RewardFailed() {
    Show(popups, 1, true);
}

void LevelSelection::BtnOk() {
    Show(popups, 0, false);
    Show(popups, 1, false);
}

engine::Routine LevelSelection::AdCall() {
    // Runs beside LoadLevel, so the ad is requested about 2 s before the scene load begins.
    co_await engine::WaitSeconds{2};
    CallAdManager("LevelSelection", "ShowInterstitial");
}

engine::Routine LevelSelection::LoadLevel() {
    co_await engine::WaitSeconds{4};
    Analytics::LogEvent("LevelSelection", "StartLevel", 1);
    // The shared operation stays in a member because Update polls it on later frames.
    bar = engine::SceneManager::LoadSceneAsync(kGameplayScene);
    isOk = true;
}

LONGSHOT_REGISTER_TYPE(LevelSelection) {
    type.Base<engine::Component>();
    type.Field("locks", &LevelSelection::locks);
    type.Field("outlines", &LevelSelection::outlines);
    type.Field("popups", &LevelSelection::popups);
    type.Field("loading", &LevelSelection::loading);
    type.Field("filling", &LevelSelection::filling);
    type.Field("loadingAd", &LevelSelection::loadingAd);
    type.Field("fillingAd", &LevelSelection::fillingAd);
    type.Field("click", &LevelSelection::click);
    type.Field("levelTap", &LevelSelection::levelTap);
    type.Operation("BtnLevel", &LevelSelection::BtnLevel);
    type.Operation("BtnStart", &LevelSelection::BtnStart);
    type.Operation("BtnBack", &LevelSelection::BtnBack);
    type.Operation("UnlockLevelConfirmation", &LevelSelection::UnlockLevelConfirmation);
    type.Operation("ShowRewardedAd", &LevelSelection::ShowRewardedAd);
    type.Operation("NoAd", &LevelSelection::NoAd);
    type.Operation("RewardSuccessfull", &LevelSelection::RewardSuccessfull);
    type.Operation("RewardFailed", &LevelSelection::RewardFailed);
    type.Operation("BtnOk", &LevelSelection::BtnOk);
}

}  // namespace game
