/*
 * Restarts the object's particle systems on every enable, clearing them first so that no particles
 * from the last use remain.
 */
#include "game/targets/ImpactEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void ImpactEffect::OnEnable() {
    for (auto* particles : gameObject().GetComponentsInChildren<engine::render::ParticleSystem>()) {
        particles->Clear();
        particles->Stop();
        particles->Play();
    }
}

LONGSHOT_REGISTER_TYPE(ImpactEffect) {
    type.Base<engine::Component>();
}

}  // namespace game
