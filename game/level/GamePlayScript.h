#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game {

// The gameplay screen: start popup, pause and resume, rate-us, leaving the level with a loading
// overlay and an interstitial, and the rewarded-ad hint. Buttons are bound to its operations.
class GamePlayScript : public engine::Component {
public:
    // Popups by index.
    enum Popup {
        // The values index popups, so the order of that list in the scene must match; 2 has no
        // name here.
        kPause = 0,
        kLevelFailed = 1,
        kLevelComplete = 3,
        kFinalLevel = 4,
        kRateUs = 5,
        kStart = 6,
        kRewardFailed = 7,
        kHint = 8,
    };

    std::vector<engine::Ref<engine::GameObject>> popups;
    std::vector<engine::Ref<engine::GameObject>> controls;
    // Only the first entry is used, switched on again by resume and by both outcomes.
    std::vector<engine::Ref<engine::ui::Canvas>> canvases;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> loadingAd;
    engine::Ref<engine::GameObject> pause;
    engine::Ref<engine::AudioSource> click;
    static engine::Ref<GamePlayScript> Static;
    engine::Ref<engine::AudioSource> Bgm;
    // The scale to return to on resume: set by BtnPause, replaced by 1 three seconds later.
    float timeScale = 1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void BtnOk();
    void BtnPause();
    void BtnResume();
    void ColorChangeToOne();
    void BtnReplay();
    void BtnNextLevel();
    void BtnMenu();
    void CheckForRateUs();
    void BtnRateUs();
    void BtnNo();
    void AdConfirmationPopup();
    void ShowRewardedAd();
    void NoAd();
    void RewardSuccessfull();
    void BtnContniue();
    void RewardFailed();
    void BtnOkHint();
    void LevelWin();
    void LevelFail();
    void OpenLock();

private:
    void Show(int popup, bool shown);
    bool Shown(int popup) const;
    void Click();
    void Unpause();
    void NativeAds(bool on);
    void ShowLoading();
    engine::Routine PauseInterstitial();
    engine::Routine TimeScaleRoutine();
    engine::Routine InterstitialRoutine();
    engine::Routine ReloadRoutine();
    engine::Routine MainMenuRoutine();
    engine::Routine OutcomeAdRoutine();
    static bool ReplaySlowsWorld();

    bool pausedInReplay_ = false;  // the saved scale is the replay's slow motion
};

}  // namespace game
