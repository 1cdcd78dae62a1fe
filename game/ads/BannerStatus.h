#pragma once
#include "engine/core/EnumNames.h"

namespace game {

// The banner visibility last asked for.
enum class BannerStatus { Show = 0, Hide = 1 };

}  // namespace game

LONGSHOT_ENUM_NAMES(game::BannerStatus, {"Show", game::BannerStatus::Show},
                    {"Hide", game::BannerStatus::Hide});
