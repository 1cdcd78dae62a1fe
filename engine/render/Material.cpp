/*
 * Creates, copies and reads materials. Each constructor takes a fresh resource id, so two
 * materials with equal fields still count as different ones. ReadMaterial accepts either an asset
 * path or an inline object, and the field table registered at the end is what it uses to fill an
 * inline one.
 */
#include "engine/render/Material.h"

#include "engine/render/RenderDevice.h"
#include "engine/render/RenderFields.h"

namespace engine::render {

Material::Material() : id_(NextResourceId()) {}

Material::Material(ShaderKind shaderKind) : Material() {
    shader = shaderKind;
    // These defaults apply only when the kind is passed to the constructor. Setting shader later
    // leaves blend, fog and doubleSided alone, and ReadMaterial starts from the default
    // constructor, so inline particle materials must name them.
    if (shader == ShaderKind::Particle) {
        blend = BlendMode::Alpha;
        fog = false;
        doubleSided = true;
    }
}

// A copy is a new material: it sorts and batches on its own.
Material::Material(const Material& other)
    : Asset(),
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
      id_(NextResourceId()) {
    // The base is default-constructed, so the name is carried over by hand. A field added to the
    // class must also join the list above, or copies silently get its default; the texture is
    // shared, not duplicated.
    SetName(other.name());
}

}  // namespace engine::render

namespace engine::render {

std::shared_ptr<Material> ReadMaterial(const Json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (j.is_string()) {
        auto material = Resources::Load<Material>(j.get<std::string>());
        // A failed load throws, so a null result means that the JSON itself was null.
        if (!material) throw FieldError("cannot load material \"" + j.get<std::string>() + "\"");
        return material;
    }
    if (!j.is_object()) throw FieldError("expected a material path or an object of fields");
    // An inline object makes a new material on each read, even when its text repeats.
    auto material = std::make_shared<Material>();
    ReadStructFields(material.get(), TypeRegistry::Of<Material>()->fields, j, ctx);
    return material;
}

}  // namespace engine::render

using engine::render::Material;
LONGSHOT_REGISTER_TYPE(Material) {
    type.Field("shader", &Material::shader);
    type.Field("blend", &Material::blend);
    type.Field("color", &Material::color);
    type.Field("mainTexture", &Material::mainTexture);
    type.Field("mainTextureOffset", &Material::mainTextureOffset);
    type.Field("mainTextureScale", &Material::mainTextureScale);
    type.Field("fog", &Material::fog);
    type.Field("doubleSided", &Material::doubleSided);
    type.Field("skyTopColor", &Material::skyTopColor);
    type.Field("skyHorizonColor", &Material::skyHorizonColor);
    type.Field("skyGroundColor", &Material::skyGroundColor);
    type.Field("sunColor", &Material::sunColor);
    type.Field("sunSize", &Material::sunSize);
    type.Field("skyExponent", &Material::skyExponent);
}
