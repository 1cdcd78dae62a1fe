// Every level played through as a player plays it: the start popup confirmed, the zero set for
// the range, the nearest living animal aimed at and shot (the aim walked onto it from where the
// last shot landed) until the level-complete panel shows; the last level shows the well-done
// panel with its own buttons. Headless, large frames, a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/ViewAim.h"
#include "engine/ui/Button.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/level/LevelRecord.h"
#include "game/player/PlayerWeaponController.h"
#include "game/state/_SavedPrefs.h"
#include "game/targets/DemoAnimal.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using engine::Vector3;
using level_test::GameplayScene;

constexpr double kFrame = 0.1;  // seconds a frame: large, as the headless runs step
constexpr int kFramesBetweenShots = 6;
constexpr int kMaxShots = 320;

// Calls an operation of the object's component of that type name, as a bound button does.
bool Call(engine::GameObject* go, std::string_view type, std::string_view operation) {
    if (!go) return false;
    for (const auto& c : go->components()) {
        const engine::TypeInfo* info = c->typeInfo();
        if (!info || info->name != type) continue;
        const engine::OperationInfo* op = info->FindOperation(operation);
        if (!op || !op->call) return false;
        op->call(*c);
        return true;
    }
    return false;
}

const engine::Transform* Descendant(const engine::Transform& t, std::string_view name) {
    for (int i = 0; i < t.childCount(); ++i) {
        const engine::Transform* child = t.GetChild(i);
        if (child->gameObject().name() == name) return child;
        if (const engine::Transform* found = Descendant(*child, name)) return found;
    }
    return nullptr;
}

int ShownButtonsNamed(std::string_view name) {
    int shown = 0;
    for (const engine::ui::Button* button : engine::FindObjectsOfType<engine::ui::Button>())
        if (button->gameObject().name() == name && button->gameObject().activeInHierarchy())
            ++shown;
    return shown;
}

// The chest: the vitals a hunter aims for.
Vector3 AimPointOf(game::DemoAnimal& animal) {
    if (const engine::Transform* vitals = Descendant(animal.transform(), "Vitals"))
        return vitals->position();
    return animal.transform().position() + Vector3(0, 0.6f, 0);
}

game::DemoAnimal* NearestLiving(const Vector3& eye) {
    game::DemoAnimal* nearest = nullptr;
    float best = 0;
    for (auto* animal : engine::FindObjectsOfType<game::DemoAnimal>()) {
        if (animal->m_isDead || !animal->isActiveAndEnabled()) continue;
        const float d = glm::length(AimPointOf(*animal) - eye);
        if (!nearest || d < best) nearest = animal, best = d;
    }
    return nearest;
}

struct YawPitch {
    float yaw = 0, pitch = 0;  // degrees
};

YawPitch Toward(const Vector3& from, const Vector3& at) {
    const Vector3 d = at - from;
    return {std::atan2(d.x, d.z) * engine::math::Rad2Deg,
            std::atan2(d.y, std::hypot(d.x, d.z)) * engine::math::Rad2Deg};
}

// Zero the rifle at the hundred nearest the range, as the scope's zero buttons do.
void ZeroFor(engine::GameObject* controls, float range) {
    auto* ballistics = game::SniperAndBallisticsSystem::instance();
    if (!ballistics) return;
    const float wanted = std::max(100.0f, std::round(range / 100.0f) * 100.0f);
    for (int i = 0; i < 10 && ballistics->CurrentZeroDistance() < wanted; ++i)
        Call(controls, "DemoMobileController", "PointerDown_ZeroDistanceUpButton");
    for (int i = 0; i < 10 && ballistics->CurrentZeroDistance() > wanted; ++i)
        Call(controls, "DemoMobileController", "PointerDown_ZeroDistanceDownButton");
}

class LevelPlaythroughTest : public testing::TestWithParam<int> {};

TEST_P(LevelPlaythroughTest, TheLevelIsWonByShootingItsAnimals) {
    const int level = GetParam();
    GameplayScene world;
    engine::Random::InitState(20261224u + static_cast<uint32_t>(level));
    ASSERT_TRUE(world.Load(level, level));
    const auto record = game::LevelRecord::Load(level);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(world.Shown("Popups/StartPopup"));
    ASSERT_TRUE(Call(world.At("Game UI"), "GamePlayScript", "BtnOk"));
    world.Step(kFrame, 3);
    std::optional<Vector3> landed;
    std::map<std::string, int> struck;  // what the shots met first, for a failure's message
    const auto listening =
        game::SniperAndBallisticsSystem::EAnyHit.Subscribe([&](const game::BulletPointPtr& p) {
            if (landed) return;
            landed = p->m_endPoint;
            ++struck[p->m_hitTransform ? p->m_hitTransform->gameObject().name() : "?"];
        });
    engine::GameObject* controls = world.At("Player/TouchCanvas/Controls");
    ASSERT_NE(controls, nullptr);
    auto* rifle = world.At("Player")->GetComponentInChildren<game::PlayerWeaponController>();
    ASSERT_NE(rifle, nullptr);
    engine::Ref<game::DemoAnimal> target;  // dies (and goes) under the shots
    YawPitch correction;                   // walked onto the animal from where the shots land
    int shots = 0;
    for (; shots < kMaxShots && !world.Shown("Popups/levelCompletePanel"); ++shots) {
        engine::ViewAim* aim = engine::ViewAim::current();
        ASSERT_NE(aim, nullptr) << "the rig aims no view";
        game::DemoAnimal* nearest = NearestLiving(aim->eyePosition());
        if (nearest) {
            if (nearest != target.get()) target = nearest, correction = {};
            const Vector3 at = AimPointOf(*nearest);
            ZeroFor(controls, glm::length(at - aim->eyePosition()));
            const YawPitch to = Toward(aim->eyePosition(), at);
            aim->SetYawPitch(to.yaw + correction.yaw, to.pitch + correction.pitch);
            if (rifle->AvailableAmmo() == 0)
                Call(controls, "DemoMobileController", "PointerDown_ReloadButton");
            landed.reset();
            Call(controls, "DemoMobileController", "PointerDown_FireButton");
        }
        world.Step(kFrame, kFramesBetweenShots);
        if (nearest && landed && target && !target->m_isDead) {
            const Vector3 eye = engine::ViewAim::current()->eyePosition();
            const YawPitch hit = Toward(eye, *landed), wanted = Toward(eye, AimPointOf(*target));
            const float yaw = std::remainder(hit.yaw - wanted.yaw, 360.0f);
            const float pitch = hit.pitch - wanted.pitch;
            if (std::abs(yaw) < 3 && std::abs(pitch) < 3)
                correction.yaw -= yaw, correction.pitch -= pitch;
        }
    }
    std::string met;
    for (const auto& [name, n] : struck) met += " " + name + " " + std::to_string(n);
    EXPECT_TRUE(world.Shown("Popups/levelCompletePanel"))
        << "after " << shots << " shots; they struck" << met;
    EXPECT_EQ(world.TextOf("HUD/SafeArea/TargetPanel/targetCount"),
              std::to_string(record->quota) + " / " + std::to_string(record->quota));
    const bool last = level == game::kLevelCount;
    EXPECT_EQ(world.Shown("Popups/levelCompletePanel/Frame/wellDonePanel"), last);
    // The last level has no next one; scripts tap the buttons left by name, so each shows once.
    EXPECT_EQ(world.Shown("Popups/levelCompletePanel/Frame/Buttons/BtnNextLevel"), !last);
    for (const char* button : {"BtnMenu", "BtnReplay"})
        EXPECT_EQ(ShownButtonsNamed(button), 1) << button;
    EXPECT_EQ(game::_SavedPrefs::GetLevelNumber(), std::min(level + 1, game::kLevelCount));
    EXPECT_FALSE(world.Shown("Popups/levelFailedPanel"));
    EXPECT_FALSE(world.Shown("Popups/timeOverPanel"));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPlaythroughTest,
                         testing::Range(1, game::kLevelCount + 1));

}  // namespace
