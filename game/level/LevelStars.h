#pragma once
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/level/ShotRecord.h"
#include "game/level/Timer.h"

namespace game {

// Stars for a won level: one for the win, one for winning with at least half the time left,
// one for no missed shot. The best count per level is kept in the saved key "Stars<level>"
// and the stars of this win are lit on the level-complete panel.
class LevelStars : public engine::Component {
public:
    engine::Ref<Timer> timer;
    std::vector<engine::Ref<engine::ui::Text>> starImages;  // lit or dimmed, in order
    engine::Ref<engine::ui::Text> starsText;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The stars a win earns.
    static int Earned(float timeLeft, float timeGiven, int missedShots);
    static std::string KeyOf(int level);  // "Stars7"
    // Saves `stars` for `level` when better than the kept count; returns the kept best.
    static int KeepBest(int level, int stars);

private:
    void Award();

    std::optional<ShotRecord> shots_;
    bool awarded_ = false;
};

}  // namespace game
