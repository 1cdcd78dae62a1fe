#pragma once
#include "engine/core/Component.h"

namespace game {

class PlayerWeaponController;

// On the animated rifle model: the clips' events at their authored frames reach the rifle.
class PlayerWeaponAnimationEvents : public engine::Component {
public:
    void PlayBoltSFX();
    void EjectShell();
    void PlayMagEjectSFX();
    void PlayMagInsertSFX();
    bool TakesFrameSteps() const override { return false; }

    engine::Ref<PlayerWeaponController> m_weaponController;
};

}  // namespace game
