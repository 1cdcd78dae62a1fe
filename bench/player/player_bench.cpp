// The rig's speed goals: opening the scope (ten drop marks computed and laid out), the rig's
// per-frame work headless, and a fire tap reaching the bullet's first flight step at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIModule.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/player/DemoMobileController.h"
#include "game/player/DynamicScopeSystem.h"
#include "game/player/MotionController.h"
#include "game/player/PlayerCameraController.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/PlayerWeaponController.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "sdk/touchcontrols/TouchControlsModule.h"
#include "tests/support/TestWorld.h"

namespace {

// The assets folder of the source tree, unless the environment names another.
struct SourceAssets {
    // The final 0 keeps a value that is already set. As a base class this runs before the scene's
    // world member is constructed, so the variable is in place by then.
    SourceAssets() { setenv("LONGSHOT_ASSETS", LONGSHOT_ASSETS_DIR, 0); }
};

// The rig's test scene, loaded headless.
struct RigScene : SourceAssets {
    RigScene() {
        engine::Screen::SetSize(1280, 720);
        world.engine().AddModule<engine::PhysicsWorld>();
        world.engine().AddModule<engine::ui::UIModule>();
        world.engine().AddModule<sdk::TouchControlsModule>();
        world.LoadScene("RigTest");
        // Half a second of game time passes before the rig's parts are looked up and handed to a
        // benchmark.
        world.StepSeconds(0.5);
        scope = game::DynamicScopeSystem::instance();
        rifle = engine::FindObjectOfType<game::PlayerWeaponController>();
        controls = engine::FindObjectOfType<game::DemoMobileController>();
    }
    testing_support::TestWorld world;
    // These three are borrowed from the loaded scene and must not be used once the world is gone.
    game::DynamicScopeSystem* scope = nullptr;
    game::PlayerWeaponController* rifle = nullptr;
    game::DemoMobileController* controls = nullptr;
};

void BM_OpenScope(benchmark::State& state) {
    RigScene rig;
    const auto prototype = rig.rifle->m_bulletProperties;
    for (auto _ : state) {
        state.PauseTiming();
        // Closing happens with the timer paused, so each timed call opens a closed scope.
        rig.scope->ScopeActivation(false, prototype, 0.0f, true);
        // A cartridge that has only its zero table: every mark is computed anew.
        auto bullet = std::make_shared<game::BulletProperties>();
        bullet->m_dragModel = prototype->m_dragModel;
        bullet->m_ballisticCoef = prototype->m_ballisticCoef;
        bullet->m_muzzleVelocityInMetric = prototype->m_muzzleVelocityInMetric;
        bullet->m_massInMetric = prototype->m_massInMetric;
        // The fresh cartridge becomes the active one before the timer resumes, which leaves only
        // the opening itself in the result.
        game::SniperAndBallisticsSystem::instance()->ActivateBullet(bullet);
        state.ResumeTiming();
        rig.scope->ScopeActivation(true, bullet, 0.0f, true);
    }
    state.counters["marks"] = static_cast<double>(rig.scope->m_dropIndicators.size());
}
BENCHMARK(BM_OpenScope)->Unit(benchmark::kMicrosecond);

// Calls the rig's own update methods directly instead of stepping the world, so the engine's frame
// around them is not counted.
void BM_RigFrame(benchmark::State& state) {
    RigScene rig;
    // Aim is pressed and given half a second, so that the frames are measured with the scope open;
    // the scope_open counter shows whether it still was at the end.
    rig.controls->PointerDown_AimButton();
    rig.world.StepSeconds(0.5);
    auto* movement = engine::FindObjectOfType<game::PlayerMovementController>();
    auto* look = engine::FindObjectOfType<game::PlayerCameraController>();
    auto motions = engine::FindObjectsOfType<game::MotionController>();
    sdk::TouchControls::SetAxis("Vertical", 0.6f);
    sdk::TouchControls::SetAxis("Horizontal", 0.3f);
    for (auto _ : state) {
        // The move axes are set once before the loop, but the look movement is a delta and is
        // added anew for each frame.
        sdk::TouchControls::AddAxisDelta("Mouse X", 0.5f);
        movement->Update();
        for (auto* motion : motions) motion->Update();
        rig.scope->Update();
        // The camera's late update follows all the other updates, as late updates do within a
        // frame.
        look->LateUpdate();
    }
    state.counters["motion_controllers"] = static_cast<double>(motions.size());
    state.counters["scope_open"] = rig.scope->m_isActive ? 1 : 0;
}
BENCHMARK(BM_RigFrame)->Unit(benchmark::kMicrosecond);

// The tap fires the bullet and flies its first 0.01 s step, ray cast included, at once; the step
// raises its hit only once the flight has been paced to it, in the next frame.
void BM_TapToFirstFlightStep(benchmark::State& state) {
    RigScene rig;
    // A plate 2 m in front of the muzzle: the first 0.01 s step reaches it. The recoil of each
    // shot turns the view, so the plate is put back in front before every tap.
    engine::GameObject* plate = engine::GameObject::Create("Plate");
    plate->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.1f});
    const engine::Transform& fire = *game::SniperAndBallisticsSystem::instance()->FireTransform();
    const auto readyToFire = [&] {
        plate->transform().SetPositionAndRotation(fire.position() + fire.forward() * 2.0f,
                                                  fire.rotation());
        rig.rifle->EndReload();
    };
    int hits = 0;
    int firstStepHits = 0;
    auto listener =
        game::SniperAndBallisticsSystem::EAnyHit.Subscribe([&](const game::BulletPointPtr& point) {
            ++hits;
            if (point->m_travelTime <= game::BulletProperties::DEFAULT_STEPTIME) ++firstStepHits;
        });
    rig.rifle->m_fireRate = -1.0f;  // every tap fires
    rig.rifle->m_startMagazineCount = 1000000;
    int taps = 0;
    int hitsInTheTap = 0;
    readyToFire();
    for (auto _ : state) {
        const int before = hits;
        rig.controls->PointerDown_FireButton();
        state.PauseTiming();
        ++taps;
        hitsInTheTap += hits - before;
        rig.world.Step();
        readyToFire();
        state.ResumeTiming();
    }
    state.counters["hit_in_the_tap_call"] = taps ? static_cast<double>(hitsInTheTap) / taps : 0.0;
    state.counters["first_step_hit_next_frame"] =
        taps ? static_cast<double>(firstStepHits) / taps : 0.0;
    engine::Destroy(plate);
}
BENCHMARK(BM_TapToFirstFlightStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
