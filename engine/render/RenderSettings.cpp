/*
 * Keeps two sets of values: the component's own fields, filled from scene data, and the static
 * ones that rendering reads. OnEnable copies the first over the second, so the component enabled
 * last decides; ResetToDefaults puts the static set back. A new setting has to be added to both
 * copies and to the field table.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderFields.h"

namespace engine::render {

void RenderSettings::ResetToDefaults() {
    // A fresh component supplies the default values.
    const RenderSettings defaults;
    ambientLight = defaults.ambient_;
    fog = defaults.fog_;
    fogMode = defaults.fogMode_;
    fogColor = defaults.fogColor_;
    fogDensity = defaults.fogDensity_;
    fogStartDistance = defaults.fogStart_;
    fogEndDistance = defaults.fogEnd_;
    skybox.reset();
    sun.reset();
}

// Created on first use and never freed, so the reference stays valid; callers share this one
// material.
Material& RenderSettings::DefaultSkybox() {
    static Material* sky = new Material(ShaderKind::Skybox);
    return *sky;
}

FogSettings RenderSettings::fogSettings() {
    // The order must follow FogSettings, where density comes last: swapped floats would still
    // compile.
    return {fog, fogMode, fogColor, fogStartDistance, fogEndDistance, fogDensity};
}

void RenderSettings::OnEnable() {
    ambientLight = ambient_;
    fog = fog_;
    fogMode = fogMode_;
    fogColor = fogColor_;
    fogDensity = fogDensity_;
    fogStartDistance = fogStart_;
    fogEndDistance = fogEnd_;
    skybox = skybox_;
    sun = sun_;
}

struct RenderSettingsFields {
    static void Describe(TypeBuilder<RenderSettings>& type) {
        type.Base<Component>();
        type.Field("ambientLight", &RenderSettings::ambient_);
        type.Field("fog", &RenderSettings::fog_);
        type.Field("fogMode", &RenderSettings::fogMode_);
        type.Field("fogColor", &RenderSettings::fogColor_);
        type.Field("fogDensity", &RenderSettings::fogDensity_);
        type.Field("fogStartDistance", &RenderSettings::fogStart_);
        type.Field("fogEndDistance", &RenderSettings::fogEnd_);
        // A custom reader is needed because a material may be a path or an object written in
        // place.
        type.Field("skybox", MaterialFieldReader<RenderSettings>(&RenderSettings::skybox_));
        type.Field("sun", &RenderSettings::sun_);
    }
};

}  // namespace engine::render

using engine::render::RenderSettings;
LONGSHOT_REGISTER_TYPE(RenderSettings) {
    engine::render::RenderSettingsFields::Describe(type);
}
