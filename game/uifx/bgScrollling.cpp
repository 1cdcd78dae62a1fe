/*
 * Turns the game clock into a texture offset each frame and, when disabled, puts back the offset
 * found at Start. The material is shared, so the scrolled offset would otherwise stay on it.
 */
#include "game/uifx/bgScrollling.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace game::uifx {

namespace {

void StartParticles(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    // A missing object or particle system is passed over silently.
    if (!object) return;
    if (auto* particles = object->GetComponent<engine::render::ParticleSystem>()) {
        particles->sortingOrder = 50;
        particles->Play();
    }
}

}  // namespace

void bgScrollling::Start() {
    if (auto* renderer = GetComponent<engine::render::Renderer>();
        renderer && renderer->sharedMaterial)
        savedOffset = renderer->sharedMaterial->mainTextureOffset;
    // Until this is set, OnDisable leaves the material alone, because savedOffset has not been
    // read yet.
    started_ = true;
    StartParticles("collision");
    StartParticles("partical1");
}

void bgScrollling::SetOffset(const engine::Vector2& offset) const {
    auto* renderer = GetComponent<engine::render::Renderer>();
    if (renderer && renderer->sharedMaterial) renderer->sharedMaterial->mainTextureOffset = offset;
}

void bgScrollling::Update() {
    const float turns = engine::Time::time() * speed;
    // Keeps the fraction of a turn: 2.3 turns give 0.3, and -0.3 turns, from a negative speed,
    // give 0.7.
    const float x = turns - std::floor(turns);
    engine::Log::Info("X1 :" + std::to_string(x));
    SetOffset({x, 0});
}

void bgScrollling::OnDisable() {
    if (started_) SetOffset(savedOffset);
}

LONGSHOT_REGISTER_TYPE(bgScrollling) {
    type.Base<engine::Component>();
    type.Field("speed", &bgScrollling::speed);
}

}  // namespace game::uifx
