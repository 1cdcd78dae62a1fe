/*
 * Both popup operations set the time scale to 0, so game time stays frozen after the popup closes
 * until other code raises it.
 */
#include "game/menus/RateUsScript.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RateUsScript::PopupIn() {
    engine::Time::SetTimeScale(0);
}

void RateUsScript::PopupOut() {
    engine::Time::SetTimeScale(0);
}

LONGSHOT_REGISTER_TYPE(RateUsScript) {
    type.Base<engine::Component>();
    type.Operation("PopupIn", &RateUsScript::PopupIn);
    type.Operation("PopupOut", &RateUsScript::PopupOut);
}

}  // namespace game
