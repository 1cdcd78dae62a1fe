#pragma once
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/level/ShotRecord.h"

namespace game {

// After each kill, a card with what the shot did (distance, time of flight, drop and drift in
// cm, energy at impact, the part hit) for a few seconds of real time; a tap skips it. A kill is
// read off the target counter, which the animals update as they die.
class KillDebrief : public engine::Component {
public:
    engine::Ref<engine::GameObject> card;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> details;
    float showSeconds = 3;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void BtnDebriefSkip();

    // The card's texts for one hit.
    static std::string TitleOf(const AnimalHit& hit);
    static std::string DetailsOf(const AnimalHit& hit);
    // The kills at the front of a target counter ("3 / 5" is 3); -1 for any other text.
    static int KillsShown(const std::string& counter);

private:
    void Show(const AnimalHit& hit);
    engine::Routine HideLater();

    std::optional<ShotRecord> shots_;
    int kills_ = 0;
    engine::RoutineHandle hiding_;
};

}  // namespace game
