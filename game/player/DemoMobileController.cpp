/*
 * Forwards touch controls to the rifle, the scope and the ballistics system. Apart from the aim
 * button, each handler just passes its call on and does nothing when its target is missing. The
 * aim button also keeps a flag here, which drives both the aim request and the visibility of the
 * aim-only controls.
 */
#include "game/player/DemoMobileController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/player/DynamicScopeSystem.h"
#include "game/player/PlayerWeaponController.h"

namespace game {

void DemoMobileController::Awake() {
    // Matches the flag's default of false, so the aim-only controls start hidden.
    AimControlsActivation(false);
    // Keeps a touch from also arriving as mouse input, which could make one tap act twice.
    engine::Input::SetSimulateMouseWithTouches(false);
}

void DemoMobileController::PointerDown_AimButton() {
    // The request carries the state being switched to, so it negates the flag before the flag
    // itself flips; swapping these two lines would send the opposite request.
    if (m_weaponController) m_weaponController->AimInput(!m_isControlsInAimEnabled);
    m_isControlsInAimEnabled = !m_isControlsInAimEnabled;
    AimControlsActivation(m_isControlsInAimEnabled);
    // Every aim toggle, on or off, puts the slider back to kSliderReset.
    if (zoomSlider) zoomSlider->SetValue(kSliderReset);
}

void DemoMobileController::PointerDown_FireButton() {
    if (m_weaponController) m_weaponController->FireInput();
}

void DemoMobileController::PointerDown_ReloadButton() {
    if (m_weaponController) m_weaponController->ReloadInput();
}

void DemoMobileController::PointerDown_ZoomIn() {
    if (m_dynamicScopeSystem) m_dynamicScopeSystem->ZoomIn();
}

void DemoMobileController::PointerDown_ZoomOut() {
    if (m_dynamicScopeSystem) m_dynamicScopeSystem->ZoomOut();
}

void DemoMobileController::UpdateSliderValue() {
    // The slider's value is handed on as it is, and the scope uses it directly as the camera's
    // field of view.
    if (m_dynamicScopeSystem && zoomSlider)
        m_dynamicScopeSystem->HandleSliderValue(zoomSlider->value());
}

void DemoMobileController::PointerDown_ZeroDistanceUpButton() {
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance())
        system->CycleZeroDistanceUp();
}

void DemoMobileController::PointerDown_ZeroDistanceDownButton() {
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance())
        system->CycleZeroDistanceDown();
}

void DemoMobileController::AimControlsActivation(bool activate) {
    // Empty slots in the list are skipped.
    for (auto& control : m_controlsToEnableOnlyInAim)
        if (control) control->SetActive(activate);
}

LONGSHOT_REGISTER_TYPE(DemoMobileController) {
    using D = DemoMobileController;
    type.Base<engine::Component>();
    type.Field("m_weaponController", &D::m_weaponController);
    type.Field("m_dynamicScopeSystem", &D::m_dynamicScopeSystem);
    type.Field("m_controlsToEnableOnlyInAim", &D::m_controlsToEnableOnlyInAim);
    type.Field("m_isControlsInAimEnabled", &D::m_isControlsInAimEnabled);
    type.Field("zoomSlider", &D::zoomSlider);
    type.Operation("PointerDown_AimButton", &D::PointerDown_AimButton);
    type.Operation("PointerDown_FireButton", &D::PointerDown_FireButton);
    type.Operation("PointerDown_ReloadButton", &D::PointerDown_ReloadButton);
    type.Operation("PointerDown_ZoomIn", &D::PointerDown_ZoomIn);
    type.Operation("PointerDown_ZoomOut", &D::PointerDown_ZoomOut);
    type.Operation("UpdateSliderValue", &D::UpdateSliderValue);
    type.Operation("PointerDown_ZeroDistanceUpButton", &D::PointerDown_ZeroDistanceUpButton);
    type.Operation("PointerDown_ZeroDistanceDownButton", &D::PointerDown_ZeroDistanceDownButton);
}

}  // namespace game
