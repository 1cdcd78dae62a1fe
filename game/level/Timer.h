#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

// The level's countdown in game time: it halts while the game is frozen and slows in bullet
// time; at zero it shows the time-over panel and ends the level through the fail flow.
class Timer : public engine::Component {
public:
    std::vector<float> timeGiven;
    float timeRemaining = 0;
    static bool timerIsRunning;
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<engine::GameObject> timeOverPanel;
    // When set and `timeGiven` is left empty, the limits are read from the level records.
    bool timeFromRecords = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void DisplayTime(float timeToDisplay);
    void levelFail();

    // "{0:00}:{1:00}" of whole minutes and seconds: 75.9 s is "01:15".
    static std::string Format(float timeToDisplay);
};

}  // namespace game
