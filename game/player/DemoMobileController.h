#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Slider;
}

namespace game {

class DynamicScopeSystem;
class PlayerWeaponController;

// What the on-screen rifle controls call: aim toggle, fire, reload, zoom, zero distance and
// the zoom slider; the aim-only controls show while the aim toggle is on.
class DemoMobileController : public engine::Component {
public:
    void Awake() override;
    bool TakesFrameSteps() const override { return false; }

    void PointerDown_AimButton();
    void PointerDown_FireButton();
    void PointerDown_ReloadButton();
    void PointerDown_ZoomIn();
    void PointerDown_ZoomOut();
    void UpdateSliderValue();
    void PointerDown_ZeroDistanceUpButton();
    void PointerDown_ZeroDistanceDownButton();
    void AimControlsActivation(bool activate);

    bool IsControlsInAimEnabled() const { return m_isControlsInAimEnabled; }

    engine::Ref<PlayerWeaponController> m_weaponController;
    engine::Ref<DynamicScopeSystem> m_dynamicScopeSystem;
    std::vector<engine::Ref<engine::GameObject>> m_controlsToEnableOnlyInAim;
    bool m_isControlsInAimEnabled = false;
    engine::Ref<engine::ui::Slider> zoomSlider;

    static constexpr float kSliderReset = 30.0f;
};

}  // namespace game
