/*
 * Steps the UI motion effects through small fixed frames and compares their tween values,
 * transforms, texture offset or text alpha with numbers worked out from speed and time. A test
 * adds a component, steps one frame to start it, and then runs on to the moment it wants to look
 * at. That first frame already counts as running time, so several tests subtract it from the rest.
 * Time scale is global state shared by the tests, which is why the fixture restores it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/uifx/BlinkEffect.h"
#include "game/uifx/ButtonEffect.h"
#include "game/uifx/LeftArrowEffect.h"
#include "game/uifx/LoopRotate.h"
#include "game/uifx/Rotation.h"
#include "game/uifx/bgScrollling.h"
#include "game/uifx/jellyeffect.h"
#include "tests/support/TestWorld.h"

using namespace game::uifx;
using engine::Vector3;
using testing_support::TestWorld;

namespace {

constexpr double kFrame = 1.0 / 100;

class MotionEffectsTest : public ::testing::Test {
protected:
    // BlinkEffect's test freezes time. Restoring the scale here also covers a test that ends
    // early, which would otherwise leave the following ones standing still.
    void TearDown() override { engine::Time::SetTimeScale(1); }

    template <class T>
    T* Add(const char* name) {
        engine::GameObject* go = world.Create(name);
        return go->AddComponent<T>();
    }
    // Steps `seconds` in 0.01 s frames after the frame that starts the components.
    void Run(double seconds) { world.StepSeconds(seconds, kFrame); }

    TestWorld world;
};

}  // namespace

TEST_F(MotionEffectsTest, ButtonEffectJumpsToPlusFiveThenRocksToMinusFiveAndBack) {
    auto* effect = Add<ButtonEffect>("Button");
    // Twenty frames a swing; the first also starts the effect.
    const double frame = 10.0 / 45 / 20;
    world.Step(frame);
    ASSERT_NE(effect->tween(), nullptr);
    EXPECT_NEAR(effect->tween()->duration(), 10.0f / 45, 1e-4f) << "each swing takes 10 / 45 s";
    // A swing covers 10 units in twenty frames, so one frame moves 0.5: 5 - 0.5 = 4.5.
    EXPECT_NEAR(effect->tween()->value().z, 4.5f, 0.01f) << "from +5, a twentieth of the way";
    // Nineteen more frames complete the first swing at -5, and the next twenty complete the way
    // back to +5.
    world.Step(frame, 19);
    EXPECT_NEAR(effect->tween()->value().z, -5, 0.01f);
    world.Step(frame, 20);
    EXPECT_NEAR(effect->tween()->value().z, 5, 0.01f);
}

TEST_F(MotionEffectsTest, LeftArrowEffectPutsZAtZeroAndKeepsItThere) {
    engine::GameObject* go = world.Create("Arrow");
    // A z of 3 gives the effect something to clear, and a y of 2 shows that it leaves the height
    // alone.
    go->transform().SetPosition({1, 2, 3});
    go->AddComponent<LeftArrowEffect>();
    world.Step(kFrame);
    // The runs add up, so the checks fall about 0.1, 0.5, 1.0 and 1.7 seconds after the starting
    // frame.
    for (double t : {0.1, 0.4, 0.5, 0.7}) {
        Run(t);
        EXPECT_NEAR(go->transform().position().z, 0, 1e-5f) << t;
        EXPECT_NEAR(go->transform().position().y, 2, 1e-5f) << t;
    }
    // The phase is not pinned down here, just the range: x must stay between 1 and 1.2.
    const float x = go->transform().position().x;
    EXPECT_GE(x, 1 - 1e-4f);
    EXPECT_LE(x, 1.2f + 1e-4f);
}

TEST_F(MotionEffectsTest, LoopRotateSpinsAtItsSpeedAndAnUnknownSpeedStartsNothing) {
    const struct {
        speedType movement;
        float degreesPerSecond;
    } cases[] = {{speedType::normal, 55},
                 {speedType::medium, 65},
                 {speedType::hard, 75},
                 {speedType::zrotate, -80}};
    for (const auto& c : cases) {
        auto* spin = Add<LoopRotate>("Spinner");
        spin->movement = c.movement;
        world.Step(kFrame);
        // Together with the starting frame this makes exactly one second, so the angle reached
        // equals the speed in degrees per second.
        Run(1.0 - kFrame);
        ASSERT_NE(spin->tween(), nullptr);
        EXPECT_NEAR(spin->tween()->value().z, c.degreesPerSecond, 0.1f)
            << static_cast<int>(c.movement);
    }
    auto* odd = Add<LoopRotate>("Odd");
    // The value 7 matches none of the speeds above, and the component must then leave its tween
    // null instead of picking a default.
    odd->movement = static_cast<speedType>(7);
    world.Step(kFrame);
    EXPECT_EQ(odd->tween(), nullptr);
}

TEST_F(MotionEffectsTest, RotationSpinsAboutYAt1350DegreesASecondWithItsTilt) {
    auto* spin = Add<Rotation>("Coin");
    world.Step(kFrame);
    // A tenth of a second at 1350 degrees per second is 135 degrees, turned in the negative
    // direction, while z keeps its tilt of 5.
    Run(0.1 - kFrame);
    EXPECT_NEAR(spin->tween()->value().y, -135, 0.5f);
    EXPECT_NEAR(spin->tween()->value().z, 5, 1e-3f);
}

TEST_F(MotionEffectsTest, JellyEffectSqueezesItsHeightOnlyAfterItsFirstRun) {
    engine::GameObject* go = world.Create("Jelly");
    go->AddComponent<jellyeffect>();
    world.Step(kFrame);
    Run(0.25);
    EXPECT_NEAR(go->transform().localScale().y, 1, 1e-5f) << "the first run keeps the height";
    // A changed width proves that the first run is under way, so the steady height above is not
    // just an effect that never started.
    EXPECT_NE(go->transform().localScale().x, 1);
    // This brings the total to 0.56 seconds, past the end of the first run, when the height begins
    // to shrink as well.
    Run(0.3);
    EXPECT_LT(go->transform().localScale().y, 0.999f) << "scaleeffect took over";
}

TEST_F(MotionEffectsTest, BgScrolllingWrapsTheOffsetAndPutsItBackWhenDisabled) {
    engine::GameObject* go = world.Create("Backdrop");
    auto* renderer = go->AddComponent<engine::render::MeshRenderer>();
    renderer->sharedMaterial = std::make_shared<engine::render::Material>();
    // The scroll writes into the shared material itself, so it must save this offset and put it
    // back, or the material would stay shifted after the effect is off.
    renderer->sharedMaterial->mainTextureOffset = {0.3f, 0.7f};
    auto* scroll = go->AddComponent<bgScrollling>();
    scroll->speed = 0.25f;
    world.Step(kFrame);
    EXPECT_EQ(scroll->savedOffset, engine::Vector2(0.3f, 0.7f));
    for (double until : {2.0, 3.9, 4.5, 6.0}) {
        // The listed times are absolute, while Run takes a duration, hence the subtraction.
        Run(until - engine::Time::time());
        // At 0.25 turns a second, 2 s gives 0.5 and 3.9 s gives 0.975. At 4.5 s the 1.125 turns
        // wrap to 0.125. The y offset is held at 0 meanwhile, not at its saved 0.7.
        const float turns = engine::Time::time() * 0.25f;
        EXPECT_NEAR(renderer->sharedMaterial->mainTextureOffset.x, turns - std::floor(turns), 1e-4f)
            << until;
        EXPECT_EQ(renderer->sharedMaterial->mainTextureOffset.y, 0) << until;
    }
    EXPECT_TRUE(world.log().Contains("X1 :"));
    go->SetActive(false);
    EXPECT_EQ(renderer->sharedMaterial->mainTextureOffset, engine::Vector2(0.3f, 0.7f));
}

TEST_F(MotionEffectsTest, BlinkEffectRunsOnGameTimeAndStopsWhileTimeIsFrozen) {
    engine::GameObject* go = engine::GameObject::Create("Hint", nullptr, true);
    auto* text = go->AddComponent<engine::ui::Text>();
    go->AddComponent<BlinkEffect>();
    world.Step(kFrame);
    EXPECT_EQ(text->color.a, 0) << "hidden first";
    engine::Time::SetTimeScale(0);
    Run(3);
    EXPECT_EQ(text->color.a, 0) << "no blink while game time stands";
    engine::Time::SetTimeScale(1);
    bool shown = false;
    // The loop stops at the first visible frame, because a single look at a fixed time could catch
    // the text hidden again. The limit is 120 frames, or 1.2 seconds.
    for (int i = 0; i < 120 && !shown; ++i) {
        world.Step(kFrame);
        shown = text->color.a == 1;
    }
    EXPECT_TRUE(shown) << "shown again within a second";
}
