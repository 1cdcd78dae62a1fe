#pragma once
#include "engine/core/EnumNames.h"
#include "game/uifx/TweenEffect.h"

namespace game::uifx {

enum class speedType { normal = 0, medium = 1, hard = 2, zrotate = 3 };

// Spins about z without end at the speed its `movement` names.
class LoopRotate : public TweenEffect {
public:
    speedType movement = speedType::normal;

    void Start() override;
};

}  // namespace game::uifx

LONGSHOT_ENUM_NAMES(game::uifx::speedType, {"normal", game::uifx::speedType::normal},
                    {"medium", game::uifx::speedType::medium},
                    {"hard", game::uifx::speedType::hard},
                    {"zrotate", game::uifx::speedType::zrotate});
