/*
 * Fires, reloads and aims a rifle through its input methods and checks ammunition, readout and
 * running bullet flights. The fixture adds a text for the readout to the ballistic rig, and
 * MakeRifle hands it to a rifle before activation, so the first readout is already there after one
 * step. Game time decides whether a shot or reload is accepted, which is why the tests step the
 * world between inputs. Aiming also depends on the static motion state and on the ballistic
 * system's bullet-time flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/PlayerWeaponController.h"
#include "tests/game/player/RigFixture.h"

namespace game::testing {
namespace {

class WeaponTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        ammo = TextObject("m_ammoText");
    }

    PlayerWeaponController& MakeRifle(int magazines = 3) {
        engine::GameObject* object = Inactive("Rifle");
        rifle = object->AddComponent<PlayerWeaponController>();
        rifle->m_bulletProperties = Bullet();
        rifle->m_startMagazineCount = magazines;
        rifle->m_ammoText = ammo->GetComponent<engine::ui::Text>();
        // Activated only after the bullet, magazine count and text are set, since the start
        // ammunition and first readout depend on them.
        object->SetActive(true);
        world.Step();
        return *rifle;
    }

    // Counts the engine's running routines of whatever kind, not just bullets, so only the
    // difference between two readings says something about a shot.
    size_t Flights() { return world.engine().routines().Count(); }

    engine::GameObject* ammo = nullptr;
    PlayerWeaponController* rifle = nullptr;
};

// A sequence of requests and the readout after each.
TEST_F(WeaponTest, ReadoutFollowsShotsAndReloads) {
    struct Step {
        const char* what;
        int magazines;
        std::vector<std::string> actions;
        std::string readout;
    };
    // The readout is rounds in the rifle, then rounds in spare magazines of 15, so three magazines
    // show 45. A reload uses up a whole magazine however many rounds were left: 14 / 45 becomes 15
    // / 30. With no magazines at the start the rifle itself is empty as well. With one, the first
    // reload leaves 15 / 0 and the second is refused.
    const Step cases[] = {
        {"fresh rifle", 3, {}, "15 / 45"},
        {"one shot", 3, {"fire"}, "14 / 45"},
        {"shot then reload", 3, {"fire", "reload"}, "15 / 30"},
        {"full reload discards nothing but a magazine", 3, {"reload"}, "15 / 30"},
        {"no magazine at start", 0, {}, "0 / 0"},
        {"no magazine: fire clicks, reload refused", 0, {"fire", "reload"}, "0 / 0"},
        {"last magazine then no more reloads", 1, {"reload", "reload"}, "15 / 0"},
    };
    for (const Step& c : cases) {
        SCOPED_TRACE(c.what);
        world.StepSeconds(2.5);  // past any rate-of-fire wait of the previous case
        PlayerWeaponController& r = MakeRifle(c.magazines);
        for (const std::string& action : c.actions) {
            if (action == "fire") r.FireInput();
            if (action == "reload") {
                r.ReloadInput();
                // The extra 0.1 s carries the clock past the end of the reload, so the next action
                // or the readout check meets a finished one.
                world.StepSeconds(r.m_reloadTime + 0.1);
            }
        }
        EXPECT_EQ(TextOf(*ammo), c.readout);
        // Removed at once, so that the next case's rifle is the only one writing to the shared
        // text.
        engine::DestroyImmediate(&r.gameObject());
    }
}

TEST_F(WeaponTest, RateOfFireRefusesAShotAtExactlyTheIntervalAndAcceptsOneJustAfter) {
    PlayerWeaponController& r = MakeRifle();
    world.StepSeconds(0.5);
    r.FireInput();
    ASSERT_EQ(r.AvailableAmmo(), 14);
    const float fired = engine::Time::time();
    // Step so that game time lands exactly on the interval, then just past it.
    while (engine::Time::time() < fired + r.m_fireRate - 0.05f) world.Step(1.0 / 60.0);
    world.Step(static_cast<double>(fired + r.m_fireRate - engine::Time::time()));
    // Guards the boundary check: if rounding put the clock elsewhere, the refusal below would
    // prove nothing about the exact interval.
    ASSERT_FLOAT_EQ(engine::Time::time(), fired + r.m_fireRate);
    r.FireInput();
    EXPECT_EQ(r.AvailableAmmo(), 14) << "a shot at exactly the interval";
    world.Step(0.001);
    r.FireInput();
    EXPECT_EQ(r.AvailableAmmo(), 13) << "a shot just after the interval";
}

TEST_F(WeaponTest, FireDuringReloadDoesNothing) {
    PlayerWeaponController& r = MakeRifle();
    world.StepSeconds(0.5);
    r.ReloadInput();
    ASSERT_TRUE(r.IsReloading());
    // Taken after the reload began, so that a routine started by the reload is already in the
    // count and only a bullet could raise it.
    const size_t before = Flights();
    r.FireInput();
    EXPECT_EQ(r.AvailableAmmo(), 15);
    EXPECT_EQ(Flights(), before);
    world.StepSeconds(r.m_reloadTime + 0.1);
    EXPECT_FALSE(r.IsReloading());
    EXPECT_EQ(r.AvailableMagazines(), 2);
}

TEST_F(WeaponTest, AShotStartsItsFlightInTheSameCall) {
    PlayerWeaponController& r = MakeRifle();
    const size_t before = Flights();
    // No step follows, so the flight must be registered inside FireInput itself and not on a later
    // frame.
    r.FireInput();
    EXPECT_EQ(Flights(), before + 1);
}

TEST_F(WeaponTest, AimingIsRefusedWhileRunningAndRunningLeavesAim) {
    PlayerWeaponController& r = MakeRifle();
    // The motion state is static and no movement controller exists here to change it, so the test
    // writes it directly.
    PlayerMovementController::s_motionState = PlayerMotionState::Running;
    r.AimInput(true);
    EXPECT_FALSE(r.IsAiming());
    PlayerMovementController::s_motionState = PlayerMotionState::Idling;
    r.AimInput(true);
    EXPECT_TRUE(r.IsAiming());
    // Only the event says Running; s_motionState still says Idling. Leaving aim must therefore
    // come from the event and not from reading the state on a later frame.
    PlayerMovementController::EPlayerStateChanged(PlayerMotionState::Running);
    EXPECT_FALSE(r.IsAiming());
}

TEST_F(WeaponTest, AimingIsRefusedDuringABulletTimeReplay) {
    PlayerWeaponController& r = MakeRifle();
    // The flag sits on the ballistic system, not on the rifle, and idle or running plays no part
    // in this refusal.
    system->m_isBulletTimeRunning = true;
    r.AimInput(true);
    EXPECT_FALSE(r.IsAiming());
    system->m_isBulletTimeRunning = false;
}

}  // namespace
}  // namespace game::testing
