#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game::levelManager {

// The win flow: after the last kill and 3 s of game time, the level-complete popup, the unlock
// of the next level, the rate-us prompt every third win, and the game frozen behind the popups.
class levelComplete : public engine::Component {
public:
    engine::Ref<engine::GameObject> levelCompletePanel;
    engine::Ref<engine::GameObject> wellDonePanel;
    engine::Ref<engine::GameObject> rateUsPanel;
    engine::Ref<engine::AudioSource> gameplaySound;
    static engine::Ref<levelComplete> instance;

    void Awake() override;

    void levelCompl();
    engine::Routine levelComp();
    engine::Routine ShowLevelWinAd();
    void OpenLock();
    void CheckForRateUs();
};

}  // namespace game::levelManager
