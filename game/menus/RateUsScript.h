#pragma once
#include "engine/core/Component.h"

namespace game {

// A popup that freezes game time while it is up; closing it leaves the time scale to the
// screen that resumes play.
class RateUsScript : public engine::Component {
public:
    void PopupIn();
    void PopupOut();
};

}  // namespace game
