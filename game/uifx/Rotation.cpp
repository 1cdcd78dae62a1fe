#include "game/uifx/Rotation.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void Rotation::Start() {
    transform().Rotate(engine::Vector3{0, 0, 5});
    const engine::Vector3 e = transform().localEulerAngles();
    // 1080 is three whole turns, so each restart joins on without a jump.
    Begin(Channel::Rotation, {e.x, -1080, e.z}, 0.8f, Ease::Linear, LoopType::Restart);
}

LONGSHOT_REGISTER_TYPE(Rotation) {
    type.Base<engine::Component>();
}

}  // namespace game::uifx
