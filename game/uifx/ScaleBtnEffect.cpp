/*
 * Eases the x and y scale from their current values to 1.1 and back, half a second each way, and
 * leaves z as it is.
 */
#include "game/uifx/ScaleBtnEffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void ScaleBtnEffect::Start() {
    const engine::Vector3 s = transform().localScale();
    Begin(Channel::Scale, {1.1f, 1.1f, s.z}, 0.5f, Ease::OutElastic, LoopType::Yoyo);
}

LONGSHOT_REGISTER_TYPE(ScaleBtnEffect) {
    type.Base<engine::Component>();
}

}  // namespace game::uifx
