#pragma once
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace game::uifx {

// Keeps its object facing the way the camera looks, with the camera's up as up.
class billboardBar : public engine::Component {
public:
    engine::Ref<engine::render::Camera> m_Camera;

    void Update() override;
};

}  // namespace game::uifx
