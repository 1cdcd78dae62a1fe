#include "game/player/ScopeReticle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/player/PlayerSettings.h"

namespace game {

void ScopeReticle::Awake() {
    ListenWhileEnabled(PlayerSettings::ESettingsChanged, &ScopeReticle::Paint);
}

void ScopeReticle::OnEnable() {
    // The saved keys are read from the start step on: creation may run before the store opens.
    if (started_) Paint();
}

void ScopeReticle::Start() {
    started_ = true;
    Paint();
}

void ScopeReticle::Paint() {
    const engine::Color color = PlayerSettings::ReticleColorValue();
    for (auto& line : m_lines)
        if (line) line->color = color;
}

LONGSHOT_REGISTER_TYPE(ScopeReticle) {
    type.Base<engine::Component>();
    type.Field("m_lines", &ScopeReticle::m_lines);
}

}  // namespace game
