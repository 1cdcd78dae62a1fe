/*
 * Picks a signed target angle and a speed from `movement`, then hands the base class one linear,
 * restarting spin about z.
 */
#include "game/uifx/LoopRotate.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

namespace {

// 100080 degrees is 278 whole turns, so a restart joins on without a jump.
constexpr float kTurns = 100080;

}  // namespace

void LoopRotate::Start() {
    float target = kTurns;
    float speed = 0;
    switch (movement) {
        case speedType::normal:
            speed = 55;
            break;
        case speedType::medium:
            speed = 65;
            break;
        case speedType::hard:
            speed = 75;
            break;
        // The one choice that turns towards negative z.
        case speedType::zrotate:
            target = -kTurns;
            speed = 80;
            break;
        default:
            // An unlisted value begins no tween, so the object stays still.
            return;
    }
    const engine::Vector3 e = transform().localEulerAngles();
    // From z 0 at speed 55 one run lasts 100080 / 55, about 1820 s.
    BeginAtSpeed(Channel::Rotation, {e.x, e.y, target}, speed, Ease::Linear, LoopType::Restart);
}

LONGSHOT_REGISTER_TYPE(LoopRotate) {
    type.Base<engine::Component>();
    type.Field("movement", &LoopRotate::movement);
}

}  // namespace game::uifx
