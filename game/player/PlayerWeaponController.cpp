/*
 * Turns fire, reload and aim input into ammunition counts and into calls on the animators, motion
 * controllers, scope and ballistics system. Update polls mouse and keyboard, and the input methods
 * check for themselves whether the action is allowed. m_isReloading blocks firing until EndReload,
 * while m_isAiming decides how the muzzle flash is shown and whether the zero distance can be
 * changed. Player state events can end an aim from outside, when a run begins.
 */
#include "game/player/PlayerWeaponController.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/ballistics/ObjectPooler.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/player/DynamicScopeSystem.h"
#include "game/player/MotionController.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/RigInput.h"

namespace game {

namespace {

// Passed to ScopeActivation when aim begins; the calls that close the scope pass 0.
constexpr float kScopeOpenDelay = 0.15f;

// Callers place a pooled object before activating it, so it does not appear for a moment where it
// was last used.
void Place(engine::GameObject& object, const engine::Transform& at) {
    object.transform().SetPositionAndRotation(at.position(), at.rotation());
}

}  // namespace

PlayerWeaponController::PlayerWeaponController()
    : m_boltHash(engine::Animator::StringToHash("Bolt")),
      m_reloadHash(engine::Animator::StringToHash("Reload")) {}

void PlayerWeaponController::Awake() {
    ListenWhileEnabled(PlayerMovementController::EPlayerStateChanged,
                       &PlayerWeaponController::OnPlayerStateChanged);
    ListenWhileEnabled(SniperAndBallisticsSystem::EBulletTimeStarted,
                       &PlayerWeaponController::OnBulletTimeStarted);
    // The loaded rounds are not taken out of the magazine count. With 5 rounds per magazine and a
    // start count of 3, the text reads 5 / 15, and 5 / 10 after the first reload. A start count of
    // 0 leaves the weapon empty.
    m_availableAmmoNow = m_startMagazineCount >= 1 ? m_ammoInMagazine : 0;
    m_availableMagazines = m_startMagazineCount;
    // Puts the last shot one full interval in the past, so the first one need not wait for
    // m_fireRate to run out.
    m_lastFired = -m_fireRate;
    UpdateAmmoText();
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance())
        system->ActivateBullet(m_bulletProperties);
}

void PlayerWeaponController::Update() {
    if (rig::MobileControls()) return;
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) FireInput();
    if (Input::GetKeyDown(engine::KeyCode::R)) ReloadInput();
    if (Input::GetMouseButtonDown(1)) AimInput(true);
    if (Input::GetMouseButtonUp(1)) AimInput(false);
    // Zero distance keys count only while aiming. Aim input is handled above, so a key pressed in
    // the same frame as the aim button already works.
    if (!m_isAiming) return;
    SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    if (!system) return;
    if (Input::GetKeyDown(engine::KeyCode::B)) system->CycleZeroDistanceUp();
    if (Input::GetKeyDown(engine::KeyCode::V)) system->CycleZeroDistanceDown();
}

// Source and clips are optional, and a missing one only leaves the action silent.
void PlayerWeaponController::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (m_weaponSource && clip) m_weaponSource->PlayOneShot(clip);
}

void PlayerWeaponController::SetTrigger(const engine::Ref<engine::Animator>& animator, int id) {
    if (animator) animator->SetTrigger(id);
}

// The empty check comes before the rate check, so the empty click sounds on each press and does
// not restart the interval.
void PlayerWeaponController::FireInput() {
    if (m_isReloading) return;
    if (m_availableAmmoNow < 1) {
        PlayOnce(m_emptySFX);
        return;
    }
    // m_fireRate is the number of seconds between shots: with 1.5, a shot at 10 blocks the next
    // until the time has passed 11.5.
    if (engine::Time::time() <= m_lastFired + m_fireRate) return;
    m_lastFired = engine::Time::time();
    Fire();
}

void PlayerWeaponController::Fire() {
    PlayOnce(m_fireSFX);
    // An aimed shot shows no flash here; it gets one from OnBulletTimeStarted if bullet time
    // begins.
    if (!m_isAiming) ShowMuzzleFlash(false);
    m_availableAmmoNow -= 1;
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance())
        system->FireBallisticsBullet(m_bulletProperties, m_fireReference.get(),
                                     m_bulletTimeBullet.get());
    SetTrigger(m_animator, m_boltHash);
    SetTrigger(m_cameraAnimator, m_boltHash);
    if (m_weaponMotionController) m_weaponMotionController->Recoil();
    if (m_cameraMotionController) m_cameraMotionController->Recoil();
    UpdateAmmoText();
}

// With followMuzzle the flash is attached to the fire reference and moves with it; otherwise it
// stays where the shot was fired. An empty result from the pool just means no flash.
void PlayerWeaponController::ShowMuzzleFlash(bool followMuzzle) {
    if (!m_muzzleFlashPooler || !m_fireReference) return;
    engine::GameObject* flash = m_muzzleFlashPooler->GetPooledObject();
    if (!flash) return;
    Place(*flash, *m_fireReference);
    if (followMuzzle) flash->transform().SetParent(m_fireReference.get());
    flash->SetActive(true);
}

// Works with rounds still loaded, but EndReload sets the count to a full magazine instead of
// adding to it. Reloading with 2 of 5 left gives 5 and still uses up a magazine.
void PlayerWeaponController::ReloadInput() {
    if (m_isReloading || m_availableMagazines < 1) return;
    m_isReloading = true;
    SetTrigger(m_animator, m_reloadHash);
    // The method is looked up by its name, so this text must match the operation registered below.
    // If EndReload never ran, m_isReloading would stay set and block both firing and further
    // reloads.
    Invoke("EndReload", m_reloadTime);
    if (m_availableAmmoNow == 0) SetTrigger(m_animator, m_boltHash);
}

void PlayerWeaponController::EndReload() {
    m_isReloading = false;
    m_availableAmmoNow = m_ammoInMagazine;
    m_availableMagazines -= 1;
    UpdateAmmoText();
}

void PlayerWeaponController::UpdateAmmoText() {
    if (!m_ammoText) return;
    m_ammoText->text = std::to_string(m_availableAmmoNow) + " / " +
                       std::to_string(m_availableMagazines * m_ammoInMagazine);
}

// Acts only on a change, so repeating the current request does nothing. Bullet time ignores both
// directions and leaves m_isAiming as it was.
void PlayerWeaponController::AimInput(bool aimIn) {
    SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    if (system && system->BulletTimeRunning()) return;
    // Stays null when the dynamic scope is switched off or has no instance; the pose and breath
    // sway still change in that case.
    DynamicScopeSystem* scope = m_useDynamicScopeSystem ? DynamicScopeSystem::instance() : nullptr;
    if (!m_isAiming && aimIn) {
        // Aim cannot begin during a run, which would otherwise pull the weapon out of its running
        // pose.
        if (PlayerMovementController::PlayerState() == PlayerMotionState::Running) return;
        if (m_weaponMotionController) m_weaponMotionController->ToAimPosition();
        if (m_cameraMotionController) m_cameraMotionController->BreathSwayActivation(true);
        if (scope) scope->ScopeActivation(true, m_bulletProperties, kScopeOpenDelay, false);
        m_isAiming = true;
    } else if (m_isAiming && !aimIn) {
        if (m_weaponMotionController) m_weaponMotionController->ToHipPosition();
        if (m_cameraMotionController) m_cameraMotionController->BreathSwayActivation(false);
        if (scope) scope->ScopeActivation(false, m_bulletProperties, 0.0f, false);
        m_isAiming = false;
    }
}

// Beginning a run overrides an aim: the flag is cleared, the weapon goes to its running pose and
// the scope closes.
void PlayerWeaponController::OnPlayerStateChanged(PlayerMotionState state) {
    if (state == PlayerMotionState::Running) {
        m_isAiming = false;
        if (m_weaponMotionController) m_weaponMotionController->ToRunPosition();
        m_wasRunning = true;
        if (m_useDynamicScopeSystem)
            if (DynamicScopeSystem* scope = DynamicScopeSystem::instance())
                scope->ScopeActivation(false, m_bulletProperties, 0.0f, false);
        return;
    }
    // Only the first state after a run returns the weapon to the hip. Without this test, a change
    // between standing and walking while aiming would pull the weapon out of aim.
    if (!m_wasRunning) return;
    if (m_weaponMotionController) m_weaponMotionController->ToHipPosition();
    m_wasRunning = false;
}

void PlayerWeaponController::OnBulletTimeStarted(engine::Ref<engine::Transform>,
                                                 engine::Ref<engine::Transform>,
                                                 std::vector<BulletPointPtr>&, float) {
    // Unaimed shots already had their flash in Fire, so only aimed ones get it here, attached to
    // the muzzle.
    if (m_isAiming) ShowMuzzleFlash(true);
}

void PlayerWeaponController::PlayBoltSFX() {
    PlayOnce(m_boltSFX);
}

void PlayerWeaponController::PlayMagEjectSFX() {
    PlayOnce(m_magEjectSFX);
}

void PlayerWeaponController::PlayMagInsertSFX() {
    PlayOnce(m_magInsertSFX);
}

// Reached through PlayerWeaponAnimationEvents, so the shell leaves at the clip's frame and not at
// the moment of firing. An exhausted pool skips the shell.
void PlayerWeaponController::EjectShell() {
    if (!m_shellPooler || !m_shellEjectReference) return;
    engine::GameObject* shell = m_shellPooler->GetPooledObject();
    if (!shell) return;
    Place(*shell, *m_shellEjectReference);
    shell->SetActive(true);
}

LONGSHOT_REGISTER_TYPE(PlayerWeaponController) {
    using P = PlayerWeaponController;
    type.Base<engine::Component>();
    type.Field("m_bulletProperties", &P::m_bulletProperties);
    type.Field("m_cameraMotionController", &P::m_cameraMotionController);
    type.Field("m_weaponMotionController", &P::m_weaponMotionController);
    type.Field("m_animator", &P::m_animator);
    type.Field("m_cameraAnimator", &P::m_cameraAnimator);
    type.Field("m_fireRate", &P::m_fireRate);
    type.Field("m_fireReference", &P::m_fireReference);
    type.Field("m_useDynamicScopeSystem", &P::m_useDynamicScopeSystem);
    type.Field("m_bulletTimeBullet", &P::m_bulletTimeBullet);
    type.Field("m_shellEjectReference", &P::m_shellEjectReference);
    type.Field("m_shellPooler", &P::m_shellPooler);
    type.Field("m_ammoInMagazine", &P::m_ammoInMagazine);
    type.Field("m_startMagazineCount", &P::m_startMagazineCount);
    type.Field("m_reloadTime", &P::m_reloadTime);
    type.Field("m_ammoText", &P::m_ammoText);
    type.Field("m_muzzleFlashPooler", &P::m_muzzleFlashPooler);
    type.Field("m_weaponSource", &P::m_weaponSource);
    type.Field("m_fireSFX", &P::m_fireSFX);
    type.Field("m_emptySFX", &P::m_emptySFX);
    type.Field("m_boltSFX", &P::m_boltSFX);
    type.Field("m_magEjectSFX", &P::m_magEjectSFX);
    type.Field("m_magInsertSFX", &P::m_magInsertSFX);
    type.Operation("FireInput", &P::FireInput);
    type.Operation("ReloadInput", &P::ReloadInput);
    // ReloadInput's delayed call depends on this entry.
    type.Operation("EndReload", &P::EndReload);
    type.Operation("UpdateAmmoText", &P::UpdateAmmoText);
    type.Operation("PlayBoltSFX", &P::PlayBoltSFX);
    type.Operation("PlayMagEjectSFX", &P::PlayMagEjectSFX);
    type.Operation("PlayMagInsertSFX", &P::PlayMagInsertSFX);
    type.Operation("EjectShell", &P::EjectShell);
}

}  // namespace game
