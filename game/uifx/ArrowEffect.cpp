/*
 * Starts an endless linear yoyo of the x scale to 0.98 at 0.1 units a second; from 1 that takes
 * 0.2 s each way.
 */
#include "game/uifx/ArrowEffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void ArrowEffect::Start() {
    const engine::Vector3 s = transform().localScale();
    BeginAtSpeed(Channel::Scale, {0.98f, s.y, s.z}, 0.1f, Ease::Linear, LoopType::Yoyo);
}

LONGSHOT_REGISTER_TYPE(ArrowEffect) {
    type.Base<engine::Component>();
}

}  // namespace game::uifx
