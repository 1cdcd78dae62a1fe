#pragma once
#include "engine/core/GameObject.h"

namespace game::levelManager {

// The fail flow: stops the countdown and, unless the level was already won, shows the
// failed popup (not on a time-out, which shows its own). The scene keeps running behind it.
class levelFailed : public engine::Component {
public:
    engine::Ref<engine::GameObject> levelFailedPanel;
    static engine::Ref<levelFailed> instance;

    void Awake() override;

    void levelFail();
    engine::Routine ShowLevelFailAd();
};

}  // namespace game::levelManager
