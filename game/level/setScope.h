#pragma once
#include "engine/render/Camera.h"

namespace game {

// On the scope view: keeps the camera's field of view from when the view opened and puts it
// back 1.5 s of game time after the view closes, undoing the scope's zoom.
class setScope : public engine::Component {
public:
    engine::Ref<engine::render::Camera> mainCamera;
    float fielOfView = 60;

    void OnEnable() override;
    void OnDisable() override;
    void RestoreFieldOfView();
};

}  // namespace game
