#pragma once
#include <string>

#include "engine/core/Transform.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// "Hit Position: (x, y, z) Hit Type: Normal", the line the damage listeners log for a hit.
std::string HitReport(const BulletPoint& point);
// Whether the hit landed on `own` or on something under it.
bool HitWithin(const BulletPoint& point, const engine::Transform& own);

}  // namespace game
