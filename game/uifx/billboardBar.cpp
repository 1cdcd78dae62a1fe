/*
 * Aims the object each frame at a point ahead of itself along the camera's forward, so it turns
 * parallel to the view and not towards the camera.
 */
#include "game/uifx/billboardBar.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game::uifx {

void billboardBar::Update() {
    if (!m_Camera) return;
    const engine::Transform& eye = m_Camera->transform();
    transform().LookAt(transform().position() + eye.forward(), eye.up());
}

LONGSHOT_REGISTER_TYPE(billboardBar) {
    type.Base<engine::Component>();
    type.Field("m_Camera", &billboardBar::m_Camera);
}

}  // namespace game::uifx
