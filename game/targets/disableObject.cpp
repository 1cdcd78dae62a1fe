/*
 * Start launches a routine that waits in real time, so a slowed or stopped game clock does not
 * delay the hiding.
 */
#include "game/targets/disableObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void disableObject::Start() {
    StartRoutine(HideLater());
}

engine::Routine disableObject::HideLater() {
    co_await engine::WaitRealtime{time};
    gameObject().SetActive(false);
}

LONGSHOT_REGISTER_TYPE(disableObject) {
    type.Base<engine::Component>();
    type.Field("time", &disableObject::time);
}

}  // namespace game
