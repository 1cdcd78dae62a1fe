/*
 * Scales the object on x and y by 180 for each unit of the camera's orthographic size, so size 5
 * gives 900, and moves only its world x to the screen's left edge. Without a main camera it warns
 * and changes nothing.
 */
#include "game/promo/ScaleIcons.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace game {

void ScaleIcons::OnEnable() {
    engine::render::Camera* camera = engine::render::Camera::main();
    if (!camera) {
        engine::Log::Warning("ScaleIcons: no main camera to size the icons against");
        return;
    }
    const float s = camera->orthographicSize;
    transform().SetLocalScale({kScalePerOrthoUnit * s, kScalePerOrthoUnit * s, 1});
    engine::Vector3 position = transform().position();
    position.x = camera->ScreenToWorldPoint({0, 0, 0}).x;
    transform().SetPosition(position);
}

LONGSHOT_REGISTER_TYPE(ScaleIcons) {
    type.Base<engine::Component>();
}

}  // namespace game
