/*
 * Sets up the cursor for play and lets key 4 switch the trajectory lines through the ballistics
 * system.
 */
#include "game/player/DemoFullController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/player/RigInput.h"

namespace game {

void DemoFullController::Awake() {
    // Read before the mobile check returns, so the flag matches the system's setting in both
    // control modes and the first toggle really changes it.
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance())
        m_inGameTrajectoryShown = system->UseInGameTrajectory();
    if (rig::MobileControls()) return;
    engine::Cursor::SetVisible(false);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
}

void DemoFullController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha4)) InGameTrajectoryInput();
}

void DemoFullController::InGameTrajectoryInput() {
    // The flag flips even without a system; the system is sent this flag rather than having its
    // own setting inverted.
    m_inGameTrajectoryShown = !m_inGameTrajectoryShown;
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance())
        system->SetUseInGameTrajectory(m_inGameTrajectoryShown);
}

LONGSHOT_REGISTER_TYPE(DemoFullController) {
    using D = DemoFullController;
    type.Base<engine::Component>();
    type.Field("m_inGameTrajectoryShown", &D::m_inGameTrajectoryShown);
    type.Operation("InGameTrajectoryInput", &D::InGameTrajectoryInput);
}

}  // namespace game
