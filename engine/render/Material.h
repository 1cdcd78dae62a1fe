#pragma once
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine::render {

// Lit: one directional light, ambient and fog. Unlit: colour × texture (fogged unless told not).
// Skybox: a vertical gradient with a sun disc toward the light. Particle: soft round billboards.
enum class ShaderKind { Lit, Unlit, Skybox, Particle };
enum class BlendMode { Opaque, Alpha, Additive };

// An asset: a JSON file of its fields ({"type": "Material", "shader": "Lit", "color": [1, 0, 0]}),
// or authored inline where a renderer names its material.
class Material final : public Asset {
public:
    Material();
    explicit Material(ShaderKind shader);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    Color color = Color::White();
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    bool fog = true;
    bool doubleSided = false;

    // Skybox colours; the sun sits opposite the direction the scene's light shines.
    Color skyTopColor{0.25f, 0.45f, 0.80f};
    Color skyHorizonColor{0.70f, 0.80f, 0.90f};
    Color skyGroundColor{0.36f, 0.34f, 0.30f};
    Color sunColor{1.0f, 0.95f, 0.80f};
    float sunSize = 0.04f;  // angular radius of the disc in radians
    float skyExponent = 1.5f;

    bool Transparent() const { return blend != BlendMode::Opaque; }
    uint64_t resourceId() const { return id_; }

private:
    uint64_t id_;
};

}  // namespace engine::render
