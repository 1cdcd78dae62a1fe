#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"

#include <memory>

namespace engine::render {

// The scene-wide look: ambient light, fog and skybox. The statics are what the renderer reads;
// a RenderSettings component in a scene file sets them when it is enabled, and they return to
// the defaults when the scene unloads.
class RenderSettings : public Component {
public:
    static inline Color ambientLight{0.38f, 0.40f, 0.45f};
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.72f, 0.78f, 0.84f};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 50;
    static inline float fogEndDistance = 400;
    static inline std::shared_ptr<Material> skybox;  // null: the default gradient
    static inline Ref<Light> sun;

    static void ResetToDefaults();
    static Material& DefaultSkybox();
    static FogSettings fogSettings();

    void OnEnable() override;

private:
    friend struct RenderSettingsFields;
    Color ambient_ = ambientLight;
    bool fog_ = false;
    FogMode fogMode_ = FogMode::Linear;
    Color fogColor_ = fogColor;
    float fogDensity_ = 0.01f;
    float fogStart_ = 50;
    float fogEnd_ = 400;
    std::shared_ptr<Material> skybox_;
    Ref<Light> sun_;
};

}  // namespace engine::render
