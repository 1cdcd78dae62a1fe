#include "game/uifx/DownArrowEffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void DownArrowEffect::Start() {
    // The move sets z to 0 and keeps it there, on the way back as well.
    engine::Vector3 p = transform().position();
    p.z = 0;
    transform().SetPosition(p);
    Begin(Channel::Position, {p.x, p.y - 0.2f, 0}, 0.5f, Ease::OutSine, LoopType::Yoyo);
}

LONGSHOT_REGISTER_TYPE(DownArrowEffect) {
    type.Base<engine::Component>();
}

}  // namespace game::uifx
