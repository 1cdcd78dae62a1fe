/*
 * Keeps a list of the enabled lights, so that the sun can be found without searching the scene.
 * Enabling appends to the list, and disabling or destruction erases from it. The list is therefore
 * in order of enabling, and a light switched off and on again moves to the back.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>

namespace engine::render {
namespace {

std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Vector3 Light::direction() const {
    return transform().forward();
}

Light* Light::Sun() {
    if (Light* sun = RenderSettings::sun.get(); sun && sun->isActiveAndEnabled()) return sun;
    return Enabled().empty() ? nullptr : Enabled().front();
}

// Destroyed objects leave the list even when no disable step ran.
Light::~Light() {
    // Erasing a pointer that is not in the list does nothing, so this is harmless after OnDisable.
    std::erase(Enabled(), this);
}

void Light::OnEnable() {
    Enabled().push_back(this);
}

void Light::OnDisable() {
    std::erase(Enabled(), this);
}

}  // namespace engine::render

using engine::render::Light;
using engine::render::LightType;
LONGSHOT_ENUM_NAMES(LightType, {"Directional", LightType::Directional});

LONGSHOT_REGISTER_TYPE(Light) {
    type.Base<engine::Component>();
    type.Field("lightType", &Light::type);  // "type" names the component in scene files
    type.Field("color", &Light::color);
    type.Field("intensity", &Light::intensity);
}
