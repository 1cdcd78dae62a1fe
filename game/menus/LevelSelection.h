#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"

namespace game {

// Controller of the level selection: shows the locks from the highest unlocked level, saves the
// chosen level as the current one and loads the gameplay behind a loading bar, and offers to
// unlock the next level for a rewarded ad.
class LevelSelection : public engine::Component {
public:
    std::shared_ptr<engine::AsyncOperation> bar;
    std::vector<engine::Ref<engine::GameObject>> locks;     // element i: level i + 1
    std::vector<engine::Ref<engine::GameObject>> outlines;  // element i: level i + 1
    std::vector<engine::Ref<engine::GameObject>> popups;    // 0 confirmation, 1 failure
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> filling;
    engine::Ref<engine::GameObject> loadingAd;
    engine::Ref<engine::GameObject> fillingAd;
    engine::Ref<engine::AudioSource> click;
    engine::Ref<engine::AudioSource> levelTap;
    bool isOk = false;
    int levelNum = 1;
    engine::Ref<engine::AudioSource> bgm;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void BtnLevel(int num);
    void BtnStart();
    void BtnBack();
    void UnlockLevelConfirmation();
    void ShowRewardedAd();
    void NoAd();
    void RewardSuccessfull();
    void RewardFailed();
    void BtnOk();
    void CheckLevelAtStart();
    // The back key: closes the unlock popups first, then goes back to the menu.
    void BackKey();

private:
    engine::Routine AdCall();
    engine::Routine LoadLevel();
    static void Show(const std::vector<engine::Ref<engine::GameObject>>& list, size_t index,
                     bool shown);
};

}  // namespace game
