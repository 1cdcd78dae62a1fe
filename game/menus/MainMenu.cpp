/*
 * Runs the main menu from saved settings to the next scene. Start finds the music source, lets
 * CheckAtStart copy the settings into GameManager, then either starts the ads or opens the policy
 * popup. The button handlers share isPress as a lock: opening a popup or starting a load sets it,
 * and the handler that closes a popup clears it. LoadLevel and LoadRange wait, then pass their
 * operation to Update through bar and isOk, and Update fills the loading bar.
 */
#include "game/menus/MainMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Config.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/store/PlayerPrefs.h"
#include "game/analytics/Analytics.h"
#include "game/menus/MenuParts.h"
#include "game/state/AdManagerCalls.h"
#include "game/state/GameManager.h"
#include "game/state/SceneNames.h"
#include "game/state/_SavedPrefs.h"
#include "sdk/haptics/Haptics.h"

namespace game {

namespace {

constexpr const char* kRangeScene = "Range";

}  // namespace

using menus::PlaySound;
using menus::SetIconLayer;
using menus::SetShown;
using menus::ShowMarker;

void MainMenu::Start() {
    GameManager& state = GameManager::Instance();
    // Looked up before CheckAtStart, which already sets the volume of this source.
    bgm = menus::MusicSource();
    engine::Time::SetTimeScale(1);
    isPress = isVibrate = isSound = isMusic = false;
    if (state.isSound) engine::AudioListener::SetPause(false);
    if (bgm) {
        bgm->SetIgnoreListenerPause(true);
        bgm->Play();
    }
    // Refreshes the game state from the saved settings, so it has to run before the volume below
    // reads isMusic.
    CheckAtStart();
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    if (bgm) bgm->SetVolume(state.isMusic ? 1.0f : 0.0f);
    // Ads and banner start here only if the policy was accepted earlier; otherwise BtnAccept
    // starts them.
    if (_SavedPrefs::GetPolicy() != 0) {
        CallAdManager("MainMenu", "InitializeAds");
        StartRoutine(showBanner());
    } else {
        // Consent is written only when the player accepts; showing the popup saves nothing.
        isPress = true;
        SetShown(policy, true);
    }
    Analytics::initialize(0);
    SetIconLayer(true);
}

// Each setting: first run saves it on, then the game state, the markers and the local
// (reversed) flag follow the saved value.
void MainMenu::CheckAtStart() {
    // A stored zero is taken as never saved, so it turns into on for each of the three settings.
    if (_SavedPrefs::GetVibration() == 0) _SavedPrefs::SetVibration(kSettingOn);
    if (_SavedPrefs::GetSound() == 0) _SavedPrefs::SetSound(kSettingOn);
    if (_SavedPrefs::GetMusic() == 0) _SavedPrefs::SetMusic(kSettingOn);
    GameManager& state = GameManager::Instance();

    // A saved on gives a true game state, the on marker and a false local flag, so the next press
    // takes the switch-off branch.
    state.isVibrate = _SavedPrefs::GetVibration() == kSettingOn;
    ShowMarker(vibrationB, state.isVibrate);
    isVibrate = !state.isVibrate;

    state.isSound = _SavedPrefs::GetSound() == kSettingOn;
    ShowMarker(soundsB, state.isSound);
    isSound = !state.isSound;
    // The pause silences what obeys the listener. The music source ignores it and is controlled by
    // volume below.
    engine::AudioListener::SetPause(!state.isSound);

    state.isMusic = _SavedPrefs::GetMusic() == kSettingOn;
    ShowMarker(musicB, state.isMusic);
    isMusic = !state.isMusic;
    if (bgm) bgm->SetVolume(state.isMusic ? 0.5f : 0.0f);
}

void MainMenu::Update() {
    // On the press only: a held key would reopen what it has just closed.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) BackKey();
    // Without a load under way there is no operation to read, so both the flag and the pointer are
    // tested.
    if (isOk && bar) menus::FollowLoad(filling, *bar);
}

void MainMenu::OnApplicationQuit() {
    Analytics::LogEvent("MainMenu", "QuitGame", 1);
}

void MainMenu::PlayClick() {
    PlaySound(click);
}

void MainMenu::BtnPlay() {
    PlaySound(playButton);
    // Stays set while the load is pending, so the exit, settings and range buttons do nothing
    // behind the loading panel.
    isPress = true;
    SetShown(loading, true);
    StartRoutine(LoadLevel());
}

void MainMenu::BackKey() {
    const auto shown = [](const engine::Ref<engine::GameObject>& o) {
        return o && o->activeSelf();
    };
    // Each branch runs the handler of the matching button, so the lock is released together with
    // the popup. BtnExit does nothing while the lock is held, which covers the back key during a
    // load.
    if (shown(Dailog)) {
        BtnNo();
    } else if (shown(policy)) {
        BtnDecline();
    } else if (shown(setting)) {
        BtnCross();
    } else {
        BtnExit();
    }
}

void MainMenu::BtnExit() {
    // With another popup open or a load started, the quit dialog must not appear on top.
    if (isPress) return;
    isPress = true;
    SetShown(Dailog, true);
}

void MainMenu::BtnYes() {
    PlayClick();
    engine::Application::Quit();
}

void MainMenu::BtnNo() {
    PlayClick();
    // Releases the lock taken by BtnExit; without this the guarded buttons would stay dead.
    isPress = false;
    SetShown(Dailog, false);
}

void MainMenu::BtnSetting() {
    if (isPress) return;
    PlayClick();
    isPress = true;
    SetShown(setting, true);
    // The icons sit on their own canvas, which is switched off while the settings are open and
    // back on in BtnCross.
    SetIconLayer(false);
}

void MainMenu::BtnCross() {
    PlayClick();
    isPress = false;
    SetShown(setting, false);
    SetIconLayer(true);
}

void MainMenu::HandleVibration() {
    GameManager& state = GameManager::Instance();
    // The local flag is true while vibration is off, so this branch switches it on. Marker, game
    // state and saved value change together to stay in step.
    if (isVibrate) {
        isVibrate = false;
        ShowMarker(vibrationB, true);
        state.isVibrate = true;
        _SavedPrefs::SetVibration(kSettingOn);
        // The pulse comes only on the change to on, so the player feels the setting take effect.
        if (state.isVibrate) sdk::Haptics::MediumImpact();
    } else {
        isVibrate = true;
        ShowMarker(vibrationB, false);
        state.isVibrate = false;
        _SavedPrefs::SetVibration(kSettingOff);
    }
}

void MainMenu::HandleSound() {
    GameManager& state = GameManager::Instance();
    if (isSound) {
        isSound = false;
        ShowMarker(soundsB, true);
        state.isSound = true;
        _SavedPrefs::SetSound(kSettingOn);
        // The listener is released before the click, so the click can be heard; switching off
        // plays none.
        engine::AudioListener::SetPause(false);
        PlayClick();
    } else {
        isSound = true;
        ShowMarker(soundsB, false);
        state.isSound = false;
        _SavedPrefs::SetSound(kSettingOff);
        engine::AudioListener::SetPause(true);
    }
}

// Music is switched by volume only; the source never stops.
void MainMenu::HandleMusic() {
    GameManager& state = GameManager::Instance();
    if (isMusic) {
        isMusic = false;
        ShowMarker(musicB, true);
        state.isMusic = true;
        _SavedPrefs::SetMusic(kSettingOn);
        // The setting is saved even when no music source was found; only the volume change is
        // skipped.
        if (bgm) {
            bgm->SetIgnoreListenerPause(true);
            bgm->SetVolume(0.5f);
        }
    } else {
        isMusic = true;
        ShowMarker(musicB, false);
        state.isMusic = false;
        _SavedPrefs::SetMusic(kSettingOff);
        if (bgm) bgm->SetVolume(0);
    }
}

void MainMenu::BtnPrivacyPolicy() {
    SetIconLayer(false);
    if (isPress) return;
    PlayClick();
    isPress = true;
    SetShown(policy, true);
}

void MainMenu::BtnAccept() {
    SetIconLayer(true);
    PlayClick();
    isPress = false;
    // A non-zero policy value makes later visits take the ad branch in Start and skip the popup.
    _SavedPrefs::SetPolicy(1);
    engine::PlayerPrefs::SetInt(kConsentSetKey, 1);
    SetShown(policy, false);
    Analytics::LogEvent("MainMenu", "PrivAccepted", 1);
    // The same two steps as in Start, run now because Start left them out while consent was open.
    CallAdManager("MainMenu", "InitializeAds");
    StartRoutine(showBanner());
}

void MainMenu::BtnDecline() {
    PlayClick();
    // The refusal is not saved, so the policy value stays zero and Start shows the popup again on
    // the next visit to the menu.
    isPress = false;
    SetShown(policy, false);
    SetIconLayer(true);
}

void MainMenu::BtnSiteLink() {
    PlayClick();
    // The address comes from the configuration, so it can change without touching this code.
    engine::Application::OpenURL(engine::Config::String("privacyPolicyUrl"));
}

void MainMenu::BtnRateUs() {
    PlayClick();
    // Saved on the press itself, whatever the player then does with the rating request.
    _SavedPrefs::SetRateUs(1);
    Analytics::LogEvent("MainMenu", "RateUs", 1);
    CallAdManager("MainMenu", "RateUs");
}

void MainMenu::BtnMoreGames() {
    PlayClick();
    engine::Application::OpenURL(engine::Config::String("developerPageUrl"));
}

void MainMenu::BtnRange() {
    if (isPress) return;
    PlaySound(playButton);
    // Taken before the routine starts, so a second press during the wait cannot start another
    // load.
    isPress = true;
    SetShown(loading, true);
    StartRoutine(LoadRange());
}

engine::Routine MainMenu::showBanner() {
    // Follows InitializeAds by one second of game time; Start has already set the time scale to 1,
    // so the wait is not frozen.
    co_await engine::WaitSeconds{1};
    CallAdManager("MainMenu", "ShowBanner");
}

engine::Routine MainMenu::LoadLevel() {
    SetIconLayer(false);
    co_await engine::WaitSeconds{2};
    Analytics::LogEvent("MainMenu", "PlayButtonClicked", 1);
    // The panel has been up for 2 s by now, with its bar still, because Update has no operation to
    // follow before this.
    bar = engine::SceneManager::LoadSceneAsync(kLevelSelectionScene);
    isOk = true;
}

engine::Routine MainMenu::LoadRange() {
    SetIconLayer(false);
    // Long enough for the loading panel to be seen before the load takes the frame.
    co_await engine::WaitSeconds{0.5f};
    bar = engine::SceneManager::LoadSceneAsync(kRangeScene);
    // The same flag as in LoadLevel, so Update drives one bar for both destinations.
    isOk = true;
}

LONGSHOT_REGISTER_TYPE(MainMenu) {
    type.Base<engine::Component>();
    type.Field("Dailog", &MainMenu::Dailog);
    type.Field("policy", &MainMenu::policy);
    type.Field("loading", &MainMenu::loading);
    type.Field("setting", &MainMenu::setting);
    type.Field("filling", &MainMenu::filling);
    type.Field("click", &MainMenu::click);
    type.Field("playButton", &MainMenu::playButton);
    type.Field("soundsB", &MainMenu::soundsB);
    type.Field("vibrationB", &MainMenu::vibrationB);
    type.Field("musicB", &MainMenu::musicB);
    type.Operation("BtnPlay", &MainMenu::BtnPlay);
    type.Operation("BtnExit", &MainMenu::BtnExit);
    type.Operation("BtnYes", &MainMenu::BtnYes);
    type.Operation("BtnNo", &MainMenu::BtnNo);
    type.Operation("BtnSetting", &MainMenu::BtnSetting);
    type.Operation("BtnCross", &MainMenu::BtnCross);
    type.Operation("HandleVibration", &MainMenu::HandleVibration);
    type.Operation("HandleSound", &MainMenu::HandleSound);
    type.Operation("HandleMusic", &MainMenu::HandleMusic);
    type.Operation("BtnPrivacyPolicy", &MainMenu::BtnPrivacyPolicy);
    type.Operation("BtnAccept", &MainMenu::BtnAccept);
    type.Operation("BtnDecline", &MainMenu::BtnDecline);
    type.Operation("BtnSiteLink", &MainMenu::BtnSiteLink);
    type.Operation("BtnRateUs", &MainMenu::BtnRateUs);
    type.Operation("BtnMoreGames", &MainMenu::BtnMoreGames);
    type.Operation("BtnRange", &MainMenu::BtnRange);
}

}  // namespace game
