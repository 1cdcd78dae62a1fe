#pragma once
#include "engine/core/Component.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// On a practice target: each bullet hit on this object is written to the log as
// "Target hit: <object> at <distance> m", the distance from the shot's start.
class DemoHitReporter : public engine::Component {
public:
    void Awake() override;
    bool TakesFrameSteps() const override { return false; }

    int hits() const { return hits_; }

    void OnAnyHit(const BulletPointPtr& point);

private:
    int hits_ = 0;
};

}  // namespace game
