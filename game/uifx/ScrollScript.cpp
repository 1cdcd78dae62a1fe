/*
 * Moves the object each frame by speed times direction, scaled by the frame time so that the pace
 * does not depend on the frame rate; the defaults give 3 units a second towards negative x.
 */
#include "game/uifx/ScrollScript.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void ScrollScript::Update() {
    const engine::Vector3 step{speed.x * direction.x, speed.y * direction.y, 0};
    transform().Translate(step * engine::Time::deltaTime(), engine::Space::Self);
}

LONGSHOT_REGISTER_TYPE(ScrollScript) {
    type.Base<engine::Component>();
    type.Field("speed", &ScrollScript::speed);
    type.Field("direction", &ScrollScript::direction);
}

}  // namespace game::uifx
