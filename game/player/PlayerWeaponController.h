/*
 * Declares the rifle component, with public operations for input and for effect callbacks and
 * private helpers for the shot itself. Input, motion-state changes and bullet time come in through
 * the public methods. Outside code reads the aim, reload and ammunition state through const
 * getters and cannot write it, since those fields are private. Tuning values and object references
 * are public members whose defaults hold until something sets them.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/ballistics/BulletPoint.h"
#include "game/ballistics/BulletProperties.h"
#include "game/player/PlayerMotionState.h"

namespace engine {
// Forward declarations are enough because the header holds these types only through Ref or
// shared_ptr. A source file that uses their members must include the full headers.
class Animator;
class AudioClip;
class AudioSource;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class MotionController;
class ObjectPooler;

// The rifle: rate of fire, magazine and reload, the shot through the ballistics system, bolt
// and reload animations, recoil, muzzle flash, spent shells, the ammunition readout, and aiming
// (pose, breath control and the scope).
class PlayerWeaponController : public engine::Component {
public:
    PlayerWeaponController();

    void Awake() override;
    void Update() override;

    void FireInput();
    void ReloadInput();
    void AimInput(bool aimIn);
    void EndReload();
    void UpdateAmmoText();
    void PlayBoltSFX();
    void PlayMagEjectSFX();
    void PlayMagInsertSFX();
    void EjectShell();
    void OnPlayerStateChanged(PlayerMotionState state);
    // The path comes by non-const reference, so the handler can change the caller's vector.
    void OnBulletTimeStarted(engine::Ref<engine::Transform> bullet,
                             engine::Ref<engine::Transform> hitTarget,
                             std::vector<BulletPointPtr>& bulletPath, float totalDistance);

    bool IsAiming() const { return m_isAiming; }
    bool IsReloading() const { return m_isReloading; }
    // Both counts start at 0, whatever m_ammoInMagazine (15) and m_startMagazineCount (3) hold, so
    // a reader gets 0 until the class has filled them.
    int AvailableAmmo() const { return m_availableAmmoNow; }
    int AvailableMagazines() const { return m_availableMagazines; }

    std::shared_ptr<BulletProperties> m_bulletProperties;
    engine::Ref<MotionController> m_cameraMotionController;
    engine::Ref<MotionController> m_weaponMotionController;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::Animator> m_cameraAnimator;
    float m_fireRate = 2.0f;
    engine::Ref<engine::Transform> m_fireReference;
    bool m_useDynamicScopeSystem = true;
    engine::Ref<engine::Transform> m_bulletTimeBullet;
    engine::Ref<engine::Transform> m_shellEjectReference;
    engine::Ref<ObjectPooler> m_shellPooler;
    int m_ammoInMagazine = 15;
    int m_startMagazineCount = 3;
    float m_reloadTime = 3.0f;
    engine::Ref<engine::ui::Text> m_ammoText;
    engine::Ref<ObjectPooler> m_muzzleFlashPooler;
    engine::Ref<engine::AudioSource> m_weaponSource;
    std::shared_ptr<engine::AudioClip> m_fireSFX;
    std::shared_ptr<engine::AudioClip> m_emptySFX;
    std::shared_ptr<engine::AudioClip> m_boltSFX;
    std::shared_ptr<engine::AudioClip> m_magEjectSFX;
    std::shared_ptr<engine::AudioClip> m_magInsertSFX;

private:
    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
    void Fire();
    void ShowMuzzleFlash(bool followMuzzle);
    void SetTrigger(const engine::Ref<engine::Animator>& animator, int id);

    // SetTrigger takes an int id and not a name; these two ids are 0 until they are set.
    int m_boltHash = 0;
    int m_reloadHash = 0;
    int m_availableAmmoNow = 0;
    float m_lastFired = 0.0f;
    bool m_isReloading = false;
    int m_availableMagazines = 0;
    bool m_isAiming = false;
    bool m_wasRunning = false;
};

}  // namespace game
