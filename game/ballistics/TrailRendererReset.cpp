/*
 * Empties the trail whenever the component is disabled, using the renderer assigned in the data
 * or, failing that, one found in Awake.
 */
#include "game/ballistics/TrailRendererReset.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void TrailRendererReset::Awake() {
    if (!m_trail) m_trail = GetComponent<engine::render::TrailRenderer>();
}

void TrailRendererReset::OnDisable() {
    if (m_trail) m_trail->Clear();
}

LONGSHOT_REGISTER_TYPE(TrailRendererReset) {
    type.Base<engine::Component>();
    type.Field("m_trail", &TrailRendererReset::m_trail);
}

}  // namespace game
