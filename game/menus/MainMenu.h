#pragma once
#include <array>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"

namespace game {

// Controller of the main menu: restores the settings into the game state, asks for privacy
// consent until it is given, starts the ad manager, the banner and analytics, and moves to the
// level selection behind a loading bar.
class MainMenu : public engine::Component {
public:
    std::shared_ptr<engine::AsyncOperation> bar;
    engine::Ref<engine::GameObject> Dailog;
    engine::Ref<engine::GameObject> policy;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> setting;
    engine::Ref<engine::GameObject> filling;
    engine::Ref<engine::AudioSource> click;
    engine::Ref<engine::AudioSource> playButton;
    // Per setting: element 0 is the off marker, element 1 the on marker.
    std::array<engine::Ref<engine::GameObject>, 2> soundsB;
    std::array<engine::Ref<engine::GameObject>, 2> vibrationB;
    std::array<engine::Ref<engine::GameObject>, 2> musicB;
    bool isPress = false;
    // True while the setting is off: the reverse of the game state's flags.
    bool isVibrate = false;
    bool isSound = false;
    bool isMusic = false;
    bool isOk = false;
    engine::Ref<engine::AudioSource> bgm;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void BtnPlay();
    void BtnExit();
    void BtnYes();
    void BtnNo();
    void BtnSetting();
    void BtnCross();
    void HandleVibration();
    void HandleSound();
    void HandleMusic();
    void BtnPrivacyPolicy();
    void BtnAccept();
    void BtnDecline();
    void BtnSiteLink();
    void BtnRateUs();
    void BtnMoreGames();
    // The practice range, behind the same loading bar as the play button.
    void BtnRange();
    // The back key: closes the topmost popup; with none open, offers to quit.
    void BackKey();

private:
    void CheckAtStart();
    engine::Routine showBanner();
    engine::Routine LoadLevel();
    engine::Routine LoadRange();
    void PlayClick();
};

}  // namespace game
