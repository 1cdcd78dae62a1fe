#include "game/level/setScope.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void setScope::OnEnable() {
    if (mainCamera) fielOfView = mainCamera->fieldOfView;
}

// A delayed call, not a routine: a disabled component's routines stop, its delayed calls run.
void setScope::OnDisable() {
    Invoke("RestoreFieldOfView", 1.5f);
}

void setScope::RestoreFieldOfView() {
    if (mainCamera) mainCamera->fieldOfView = fielOfView;
}

LONGSHOT_REGISTER_TYPE(setScope) {
    type.Base<engine::Component>();
    type.Field("mainCamera", &setScope::mainCamera);
    type.Field("fielOfView", &setScope::fielOfView);
    type.Operation("RestoreFieldOfView", &setScope::RestoreFieldOfView);
}

}  // namespace game
