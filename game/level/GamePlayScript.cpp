/*
 * Runs a level's popups together with the global time scale, the listener pause and the ads.
 * Buttons and the win and fail calls act at once, then leave the delayed part to routines that
 * wait in real time, because the time scale is often 0 by then. BtnPause saves the running scale
 * in timeScale and BtnResume puts it back, while TimeScaleRoutine may overwrite the saved value in
 * between. LevelWin and LevelFail each raise a flag in GameManager and check the others' flags, so
 * an outcome that follows a different one shows no second popup.
 */
#include "game/level/GamePlayScript.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/level/LevelAudio.h"
#include "game/level/ServiceCalls.h"
#include "game/level/Timer.h"
#include "game/state/GameManager.h"
#include "game/state/NativeAd.h"
#include "game/state/SceneNames.h"
#include "game/state/_SavedPrefs.h"
#include "sdk/haptics/Haptics.h"

namespace game {

engine::Ref<GamePlayScript> GamePlayScript::Static;

namespace {
constexpr const char* kWho = "GamePlayScript";
}

void GamePlayScript::Awake() {
    Static = this;
    // The scale outlives a scene, and LevelWin and LevelFail leave it at 0, so a new level has to
    // set it again.
    engine::Time::SetTimeScale(1);
    Bgm = MusicSource();
    // Silent until Start applies the music setting.
    if (Bgm) Bgm->SetVolume(0);
}

// The start popup goes up with the world at normal speed; the level timer is switched on by BtnOk.
void GamePlayScript::Start() {
    engine::Time::SetTimeScale(1);
    Unpause();
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    if (Bgm) {
        // Music and click must go on sounding under the listener pause that BtnPause sets;
        // otherwise its own click would be cut off.
        Bgm->SetIgnoreListenerPause(true);
        Bgm->SetVolume(GameManager::Instance().isMusic ? 1.0f : 0.0f);
    }
    if (click) click->SetIgnoreListenerPause(true);
    Show(kStart, true);
    services::LogLevelStart(kWho, _SavedPrefs::GetCurrentLevelNumber());
}

// The phone's back key pauses a level under way, also while the kill cam has the pause button
// off the screen.
void GamePlayScript::Update() {
    // BtnOk raises the timer flag. The Shown test keeps a second press from pausing again, which
    // would save the frozen scale 0 as the one to resume with.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && Timer::timerIsRunning &&
        !Shown(kPause))
        BtnPause();
}

void GamePlayScript::OnApplicationQuit() {
    services::LogDesignEvent(kWho, "Gameplay", "QuitGame", 1);
}

// A popup missing from the scene is logged and skipped, so the caller's remaining steps still run.
// Only the upper bound is checked: the index must not be negative.
void GamePlayScript::Show(int popup, bool shown) {
    if (popup < static_cast<int>(popups.size()) && popups[popup]) {
        popups[popup]->SetActive(shown);
        return;
    }
    engine::Log::Error(std::string(kWho) + ": popups[" + std::to_string(popup) + "] is missing");
}

// A missing popup counts as not shown. The answer is the object's own active flag, whatever its
// parents' state.
bool GamePlayScript::Shown(int popup) const {
    return popup < static_cast<int>(popups.size()) && popups[popup] && popups[popup]->activeSelf();
}

void GamePlayScript::Click() {
    if (GameManager::Instance().isSound && click) click->Play();
}

// With the sound setting off, a paused listener stays paused; the music is still heard because it
// ignores that pause.
void GamePlayScript::Unpause() {
    if (GameManager::Instance().isSound) engine::AudioListener::SetPause(false);
}

void GamePlayScript::NativeAds(bool on) {
    if (NativeAd::canvas) NativeAd::canvas->SetEnabled(on);
}

// The ad overlay needs both a network and an assigned object; in other cases the plain overlay is
// used, if there is one.
void GamePlayScript::ShowLoading() {
    const bool online =
        engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    engine::Ref<engine::GameObject>& overlay = online && loadingAd ? loadingAd : loading;
    if (overlay) overlay->SetActive(true);
}

void GamePlayScript::BtnOk() {
    engine::Time::SetTimeScale(1);
    Click();
    Timer::timerIsRunning = true;
    Show(kStart, false);
}

void GamePlayScript::BtnPause() {
    Click();
    engine::AudioListener::SetPause(true);
    Show(kPause, true);
    NativeAds(true);
    StartRoutine(PauseInterstitial());
    // Must be read before the scale is set to 0. Paused at 0.2 in a replay, the game resumes at
    // 0.2 if the replay still slows the world, and at 1 if it has ended meanwhile.
    timeScale = engine::Time::timeScale();
    pausedInReplay_ = ReplaySlowsWorld();
    engine::Time::SetTimeScale(0);
    StartRoutine(TimeScaleRoutine());
}

bool GamePlayScript::ReplaySlowsWorld() {
    const SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    return system && system->BulletTimeSlowsWorld();
}

// A replay that ended behind the pause popup has given the world its speed back.
void GamePlayScript::BtnResume() {
    if (pausedInReplay_ && !ReplaySlowsWorld()) timeScale = 1;
    pausedInReplay_ = false;
    engine::Time::SetTimeScale(timeScale);
    Unpause();
    Click();
    ColorChangeToOne();
    Show(kPause, false);
    NativeAds(false);
}

// BtnResume runs this too, so the first canvas is on again after a pause even if it was turned off
// before.
void GamePlayScript::ColorChangeToOne() {
    Unpause();
    if (!canvases.empty() && canvases[0]) canvases[0]->SetEnabled(true);
}

// Reloads at once, without the wait and interstitial of the other two ways out.
void GamePlayScript::BtnReplay() {
    engine::Time::SetTimeScale(1);
    Click();
    if (loading) loading->SetActive(true);
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
    NativeAds(false);
}

void GamePlayScript::BtnNextLevel() {
    engine::Time::SetTimeScale(1);
    Unpause();
    Click();
    // The number is saved before the reload because the same scene is loaded again and has to find
    // the new level there. Level 14 becomes 15, and 15 stays 15.
    const int level = _SavedPrefs::GetCurrentLevelNumber();
    if (level <= 14) _SavedPrefs::SetCurrentLevelNumber(level + 1);
    ShowLoading();
    NativeAds(false);
    // Both waits start now: the interstitial is asked for after 2 seconds, the scene is loaded
    // after 4.
    StartRoutine(InterstitialRoutine());
    StartRoutine(ReloadRoutine());
}

void GamePlayScript::BtnMenu() {
    engine::Time::SetTimeScale(1);
    Click();
    ShowLoading();
    NativeAds(false);
    StartRoutine(InterstitialRoutine());
    StartRoutine(MainMenuRoutine());
}

// Asks on every third call while the stored answer is 0: calls one and two only count, the third
// sets the count back to 0 and opens the popup. BtnNo stores nothing, so the question returns
// after three more calls; BtnRateUs stores 1 and ends it.
void GamePlayScript::CheckForRateUs() {
    if (_SavedPrefs::GetRateUs() != 0) return;
    GameManager& gm = GameManager::Instance();
    gm.CountForRateUs += 1;
    if (gm.CountForRateUs != 3) return;
    gm.CountForRateUs = 0;
    Show(kRateUs, true);
}

void GamePlayScript::BtnRateUs() {
    Click();
    NativeAds(true);
    Show(kRateUs, false);
    _SavedPrefs::SetRateUs(1);
    services::LogDesignEvent(kWho, "Gameplay", "RateUs", 1);
    services::RateUs(kWho);
}

void GamePlayScript::BtnNo() {
    Click();
    NativeAds(false);
    Show(kRateUs, false);
}

// Reuses the start popup as the question and freezes the world; NoAd and ShowRewardedAd both set
// the scale back to 1.
void GamePlayScript::AdConfirmationPopup() {
    Click();
    Show(kStart, true);
    engine::Time::SetTimeScale(0);
}

void GamePlayScript::ShowRewardedAd() {
    engine::Time::SetTimeScale(1);
    // The outcome may arrive after this screen is gone: the calls check that it still exists.
    engine::Ref<GamePlayScript> self = this;
    services::ShowRewardedAd(
        kWho,
        [self] {
            if (self) self->RewardSuccessfull();
        },
        [self] {
            if (self) self->RewardFailed();
        });
}

void GamePlayScript::NoAd() {
    engine::Time::SetTimeScale(1);
    Click();
    Show(kStart, false);
}

void GamePlayScript::RewardSuccessfull() {
    engine::Time::SetTimeScale(1);
    BtnContniue();
}

// Swaps the start popup for the hint. A rewarded ad arrives here through RewardSuccessfull.
void GamePlayScript::BtnContniue() {
    engine::Time::SetTimeScale(1);
    Unpause();
    Show(kStart, false);
    Show(kHint, true);
}

// The start popup is not closed here, so it is still there under the failure message if it was
// open.
void GamePlayScript::RewardFailed() {
    Show(kRewardFailed, true);
}

void GamePlayScript::BtnOkHint() {
    Click();
    Show(kHint, false);
}

void GamePlayScript::LevelWin() {
    GameManager& gm = GameManager::Instance();
    if (gm.isSound)
        engine::Log::Info(std::string(kWho) + ": no sound controller; win sound skipped");
    if (!canvases.empty() && canvases[0]) canvases[0]->SetEnabled(true);
    // Set even when the level was already lost, since LevelFail reads it to decide whether to show
    // its own popup.
    gm.win = true;
    if (gm.isVibrate) sdk::Haptics::Success();
    // After a fail or a time-out, a late win logs nothing, unlocks nothing and starts no ad; the
    // world is still frozen below.
    if (!gm.gameover && !gm.timeover) {
        const int level = _SavedPrefs::GetCurrentLevelNumber();
        services::LogLevelComplete(kWho, level);
        if (_SavedPrefs::GetRateUs() == 0) CheckForRateUs();
        Show(level == 8 ? kFinalLevel : kLevelComplete, true);
        OpenLock();
        StartRoutine(OutcomeAdRoutine());
    }
    engine::Time::SetTimeScale(0);
}

void GamePlayScript::LevelFail() {
    GameManager& gm = GameManager::Instance();
    if (gm.isSound)
        engine::Log::Info(std::string(kWho) + ": no sound controller; fail sound skipped");
    if (!canvases.empty() && canvases[0]) canvases[0]->SetEnabled(true);
    gm.gameover = true;
    // The mirror of the test in LevelWin: a fail after a win or a time-out only sets its flag and
    // freezes the world.
    if (!gm.win && !gm.timeover) {
        services::LogLevelFail(kWho, _SavedPrefs::GetCurrentLevelNumber());
        Show(kLevelFailed, true);
        StartRoutine(OutcomeAdRoutine());
    }
    engine::Time::SetTimeScale(0);
}

// Moves the stored level on only when the level just won is that level: with 5 stored, winning 5
// stores 6, while replaying 3 changes nothing.
void GamePlayScript::OpenLock() {
    const int level = _SavedPrefs::GetLevelNumber();
    if (level <= 7 && _SavedPrefs::GetCurrentLevelNumber() == level)
        _SavedPrefs::SetLevelNumber(level + 1);
}

engine::Routine GamePlayScript::PauseInterstitial() {
    // Real time, because BtnPause sets the scale to 0 and a scaled wait would not end.
    co_await engine::WaitRealtime{0.5f};
    services::ShowInterstitial(kWho);
}

// Three seconds after a pause the saved scale gives way to 1, but the game stays frozen for as
// long as the pause popup is open: only the resume button lets it run again.
engine::Routine GamePlayScript::TimeScaleRoutine() {
    co_await engine::WaitRealtime{3};
    timeScale = 1;
    if (!Shown(kPause)) engine::Time::SetTimeScale(1);
}

// Its 2 seconds end within the 4 seconds of ReloadRoutine or MainMenuRoutine, so the ad is
// requested while the loading overlay is up.
engine::Routine GamePlayScript::InterstitialRoutine() {
    co_await engine::WaitRealtime{2};
    services::ShowInterstitial(kWho);
}

engine::Routine GamePlayScript::ReloadRoutine() {
    co_await engine::WaitRealtime{4};
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
    engine::Time::SetTimeScale(1);
}

engine::Routine GamePlayScript::MainMenuRoutine() {
    co_await engine::WaitRealtime{4};
    engine::SceneManager::LoadSceneAsync(kMainMenuScene);
}

engine::Routine GamePlayScript::OutcomeAdRoutine() {
    // The music stops before the wait, so the outcome popup appears in silence and the ad follows
    // 0.6 seconds later.
    if (Bgm) {
        Bgm->SetVolume(0);
        Bgm->Stop();
    }
    co_await engine::WaitRealtime{0.6f};
    services::ShowInterstitial(kWho);
}

LONGSHOT_STATIC_RESET(GamePlayScript) {
    GamePlayScript::Static.reset();
}

// Scene data and buttons find members by these strings, so their spelling, odd or not, has to
// match the data. Bgm is absent because Awake looks it up.
LONGSHOT_REGISTER_TYPE(GamePlayScript) {
    type.Base<engine::Component>();
    type.Field("popups", &GamePlayScript::popups);
    type.Field("controls", &GamePlayScript::controls);
    type.Field("canvases", &GamePlayScript::canvases);
    type.Field("loading", &GamePlayScript::loading);
    type.Field("loadingAd", &GamePlayScript::loadingAd);
    type.Field("pause", &GamePlayScript::pause);
    type.Field("click", &GamePlayScript::click);
    type.Field("timeScale", &GamePlayScript::timeScale);
    type.Operation("BtnOk", &GamePlayScript::BtnOk);
    type.Operation("BtnPause", &GamePlayScript::BtnPause);
    type.Operation("BtnResume", &GamePlayScript::BtnResume);
    type.Operation("ColorChangeToOne", &GamePlayScript::ColorChangeToOne);
    type.Operation("BtnReplay", &GamePlayScript::BtnReplay);
    type.Operation("BtnNextLevel", &GamePlayScript::BtnNextLevel);
    type.Operation("BtnMenu", &GamePlayScript::BtnMenu);
    type.Operation("CheckForRateUs", &GamePlayScript::CheckForRateUs);
    type.Operation("BtnRateUs", &GamePlayScript::BtnRateUs);
    type.Operation("BtnNo", &GamePlayScript::BtnNo);
    type.Operation("AdConfirmationPopup", &GamePlayScript::AdConfirmationPopup);
    type.Operation("ShowRewardedAd", &GamePlayScript::ShowRewardedAd);
    type.Operation("NoAd", &GamePlayScript::NoAd);
    type.Operation("RewardSuccessfull", &GamePlayScript::RewardSuccessfull);
    type.Operation("BtnContniue", &GamePlayScript::BtnContniue);
    type.Operation("RewardFailed", &GamePlayScript::RewardFailed);
    type.Operation("BtnOkHint", &GamePlayScript::BtnOkHint);
    type.Operation("LevelWin", &GamePlayScript::LevelWin);
    type.Operation("LevelFail", &GamePlayScript::LevelFail);
    type.Operation("OpenLock", &GamePlayScript::OpenLock);
}

}  // namespace game
