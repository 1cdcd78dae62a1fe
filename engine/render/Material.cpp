#include "engine/render/Material.h"

#include "engine/render/RenderDevice.h"

namespace engine::render {

Material::Material() : id_(NextResourceId()) {}

Material::Material(ShaderKind shaderKind) : Material() {
    shader = shaderKind;
    if (shader == ShaderKind::Particle) {
        blend = BlendMode::Alpha;
        fog = false;
    }
}

// A copy is a new material: it sorts and batches on its own.
Material::Material(const Material& other)
    : name(other.name),
      shader(other.shader),
      blend(other.blend),
      color(other.color),
      mainTexture(other.mainTexture),
      mainTextureOffset(other.mainTextureOffset),
      mainTextureScale(other.mainTextureScale),
      fog(other.fog),
      doubleSided(other.doubleSided),
      skyTopColor(other.skyTopColor),
      skyHorizonColor(other.skyHorizonColor),
      skyGroundColor(other.skyGroundColor),
      sunColor(other.sunColor),
      sunSize(other.sunSize),
      skyExponent(other.skyExponent),
      id_(NextResourceId()) {}

}  // namespace engine::render
