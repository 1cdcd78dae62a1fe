/*
 * Turns the object 5 degrees about z, then swings it linearly to z -5 and back at 45 degrees a
 * second.
 */
#include "game/uifx/ButtonEffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void ButtonEffect::Start() {
    transform().Rotate(engine::Vector3{0, 0, 5});
    const engine::Vector3 e = transform().localEulerAngles();
    BeginAtSpeed(Channel::Rotation, {e.x, e.y, -5}, 45, Ease::Linear, LoopType::Yoyo);
}

LONGSHOT_REGISTER_TYPE(ButtonEffect) {
    type.Base<engine::Component>();
}

}  // namespace game::uifx
