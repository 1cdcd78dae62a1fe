#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/TrailRenderer.h"

namespace game {

// Clears a tracer's trail when it goes back to its pool, so the next shot starts a fresh one.
class TrailRendererReset : public engine::Component {
public:
    void Awake() override;
    void OnDisable() override;

    engine::Ref<engine::render::TrailRenderer> m_trail;
};

}  // namespace game
