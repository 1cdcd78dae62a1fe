#pragma once
#include "engine/core/Component.h"

namespace game {

// Hides and locks the cursor in keyboard-and-mouse mode; key 4 toggles the in-game trajectory
// lines.
class DemoFullController : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    void InGameTrajectoryInput();

    bool m_inGameTrajectoryShown = false;
};

}  // namespace game
