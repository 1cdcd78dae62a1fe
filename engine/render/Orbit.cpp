/*
 * Recomputes position and heading each frame from one accumulated angle, so the two stay in step.
 */
#include "engine/render/Orbit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>

namespace engine::render {

void Orbit::Update() {
    angle_ = std::fmod(angle_ + degreesPerSecond * Time::deltaTime(), 360.0f);
    const float a = glm::radians(angle_);
    const Vector3 offset{std::sin(a) * radius, std::sin(2 * a) * bobHeight, std::cos(a) * radius};
    transform().SetPosition(center + offset);
    // At angle 0 the offset is +z and, with a positive speed, the motion heads towards +x, hence
    // the 90 degrees added to the yaw.
    transform().SetRotation(math::Euler(0, angle_ + 90, 0));
}

}  // namespace engine::render

using engine::render::Orbit;
LONGSHOT_REGISTER_TYPE(Orbit) {
    type.Base<engine::Component>();
    type.Field("center", &Orbit::center);
    type.Field("radius", &Orbit::radius);
    type.Field("degreesPerSecond", &Orbit::degreesPerSecond);
    type.Field("bobHeight", &Orbit::bobHeight);
}
