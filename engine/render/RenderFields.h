#pragma once
// How render values are written in scene and asset files.
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"

#include <functional>
#include <memory>

LONGSHOT_ENUM_NAMES(engine::render::ShaderKind, {"Lit", engine::render::ShaderKind::Lit},
                    {"Unlit", engine::render::ShaderKind::Unlit},
                    {"Skybox", engine::render::ShaderKind::Skybox},
                    {"Particle", engine::render::ShaderKind::Particle});
LONGSHOT_ENUM_NAMES(engine::render::BlendMode, {"Opaque", engine::render::BlendMode::Opaque},
                    {"Alpha", engine::render::BlendMode::Alpha},
                    {"Additive", engine::render::BlendMode::Additive});
LONGSHOT_ENUM_NAMES(engine::render::FogMode, {"Linear", engine::render::FogMode::Linear},
                    {"Exponential", engine::render::FogMode::Exponential},
                    {"ExponentialSquared", engine::render::FogMode::ExponentialSquared});

namespace engine::render {

// A material is a path to a material asset, or an object of material fields written in place
// ({"shader": "Unlit", "color": "#ff8800"}); null leaves none.
std::shared_ptr<Material> ReadMaterial(const Json& j, LoadContext& ctx);

template <class T>
std::function<void(T&, const Json&, LoadContext&)> MaterialFieldReader(
    std::shared_ptr<Material> T::*member) {
    return [member](T& owner, const Json& j, LoadContext& ctx) {
        owner.*member = ReadMaterial(j, ctx);
    };
}

}  // namespace engine::render
