#pragma once
#include <string_view>

#include "engine/anim/Animation.h"

namespace game {

// Plays a gait clip as fast as the animal moves over the ground, so its feet do not slide:
// at groundSpeed over the speed its model made the stride for. Clips without a stride keep
// their own pace.
void PaceClip(engine::Animation& animation, std::string_view clip, float groundSpeed);

}  // namespace game
