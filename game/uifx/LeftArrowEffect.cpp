#include "game/uifx/LeftArrowEffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void LeftArrowEffect::Start() {
    // The move sets z to 0 and keeps it there, on the way back as well.
    engine::Vector3 p = transform().position();
    p.z = 0;
    transform().SetPosition(p);
    Begin(Channel::Position, {p.x + 0.2f, p.y, 0}, 0.5f, Ease::OutSine, LoopType::Yoyo);
}

LONGSHOT_REGISTER_TYPE(LeftArrowEffect) {
    type.Base<engine::Component>();
}

}  // namespace game::uifx
