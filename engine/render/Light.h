#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine::render {

enum class LightType { Directional };

// The scene's sun: it shines along its transform's forward axis.
class Light : public Component {
public:
    LightType type = LightType::Directional;  // "lightType" in files: "type" names the component
    Color color{1, 0.96f, 0.88f};
    float intensity = 1;

    Vector3 direction() const;
    // RenderSettings::sun when set and enabled, else the first enabled light.
    static Light* Sun();

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
