/*
 * Chains two endless scale tweens: when the first one from Start reaches its target, scaleeffect
 * is called by its registered name and replaces it with the second.
 */
#include "game/uifx/jellyeffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void jellyeffect::Start() {
    const engine::Vector3 s = transform().localScale();
    Begin(Channel::Scale, {0.9f, 1.0f, s.z}, 0.3f, Ease::OutElastic, LoopType::Yoyo);
}

void jellyeffect::scaleeffect() {
    // Keeps the second tween's own first run from starting it over again.
    second_ = true;
    const engine::Vector3 s = transform().localScale();
    Begin(Channel::Scale, {1.0f, 0.9f, s.z}, 0.8f, Ease::OutElastic, LoopType::Yoyo);
}

// The completion names its follow-up, as an animation event would.
void jellyeffect::OnFirstRunDone() {
    if (!second_) CallOperation("scaleeffect");
}

LONGSHOT_REGISTER_TYPE(jellyeffect) {
    type.Base<engine::Component>();
    type.Operation("scaleeffect", &jellyeffect::scaleeffect);
}

}  // namespace game::uifx
