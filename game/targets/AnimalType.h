/*
 * Numbers the ten species from 0 and pairs each with a lower-case name; the numbers also serve as
 * row indexes in the species table, so their order matters.
 */
#pragma once
#include "engine/core/EnumNames.h"

namespace game {

// The species of an animal; selects its clips.
enum class AnimalType { bear = 0, boar, elephant, fox, hippo, lion, rhino, stag, wolf, zebra };

}  // namespace game

// A new species needs its own pair here.
LONGSHOT_ENUM_NAMES(game::AnimalType, {"bear", game::AnimalType::bear},
                    {"boar", game::AnimalType::boar}, {"elephant", game::AnimalType::elephant},
                    {"fox", game::AnimalType::fox}, {"hippo", game::AnimalType::hippo},
                    {"lion", game::AnimalType::lion}, {"rhino", game::AnimalType::rhino},
                    {"stag", game::AnimalType::stag}, {"wolf", game::AnimalType::wolf},
                    {"zebra", game::AnimalType::zebra});
