/*
 * Rewrites the label's text every frame with the straight-line distance to the main camera, height
 * included; without a text component or a main camera the text stays unchanged.
 */
#include "game/player/DemoTargetDistanceToText.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace game {

void DemoTargetDistanceToText::Awake() {
    m_text = GetComponent<engine::ui::Text>();
}

void DemoTargetDistanceToText::Update() {
    const engine::render::Camera* camera = engine::render::Camera::main();
    if (!m_text || !camera) return;
    const engine::Transform* parent = transform().parent();
    // Measures from the parent so the label's own offset does not count; a label without a parent
    // uses its own position.
    const engine::Vector3 from = parent ? parent->position() : transform().position();
    const float d = engine::math::Distance(from, camera->transform().position());
    m_text->text = std::to_string(std::lround(d)) + " M";
}

LONGSHOT_REGISTER_TYPE(DemoTargetDistanceToText) {
    type.Base<engine::Component>();
}

}  // namespace game
