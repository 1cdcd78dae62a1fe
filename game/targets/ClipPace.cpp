/*
 * Sets a clip's playback speed to ground speed over the stride speed of the nearest AnimalModel: 3
 * over a stride of 1.5 plays at 2.
 */
#include "game/targets/ClipPace.h"

#include "engine/core/GameObject.h"
#include "game/targets/AnimalModel.h"

namespace game {

void PaceClip(engine::Animation& animation, std::string_view clip, float groundSpeed) {
    const auto* model = animation.GetComponentInParent<AnimalModel>();
    const float stride = model ? model->ClipSpeed(clip) : 0.0f;
    engine::AnimationState* state = animation.GetState(clip);
    if (stride > 0 && state) state->SetSpeed(groundSpeed / stride);
}

}  // namespace game
