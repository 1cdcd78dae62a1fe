// Shots into the scenery of each environment as the game loads it, with the game's cartridge:
// a tree trunk takes the bullet into its wood, a rock glances a grazing bullet off.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scenery/Scatter.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using engine::Vector3;
using PointHitType = game::BulletPoint::PointHitType;

// A world with one environment, a muzzle and the ballistic system flying the game's air.
class EnvironmentShot : public level_test::GameplayScene {
public:
    // Loads the environment's prefab with a muzzle and the ballistic system, then fills the
    // members below. An expectation that fails in here does not end the test, so each test asserts
    // that `system` is not null before it fires.
    explicit EnvironmentShot(const std::string& environment) {
        const std::string scene = R"({"objects": [
            {"prefab": "prefabs/environments/)" +
                                  environment + R"(.json",
             "components": [{"type": "TerrainGround"}]},
            {"name": "Muzzle"},
            {"name": "Ballistics", "components": [{"type": "SniperAndBallisticsSystem",
                "m_zeroDistances": [0], "m_fireTransform": "Muzzle", "m_tracersEnabled": false,
                "m_rayMask": -1285,
                "m_environmentProperties": "ballistics/level/HuntingAir.json"}]}]})";
        EXPECT_TRUE(LoadSceneJson(scene, environment));
        // The first frame runs before the lookups below, so the ballistic system is asked for only
        // once the scene has been stepped.
        Step();
        bullet =
            engine::Resources::Load<game::BulletProperties>("ballistics/player/Cartridge308.json");
        system = game::SniperAndBallisticsSystem::instance();
        if (system) system->ActivateBullet(bullet);
        // The handler reaches `hits` through `this`, so the object must stay where it was built
        // for as long as the subscription lives.
        subscription = game::SniperAndBallisticsSystem::EAnyHit.Subscribe(
            [this](const game::BulletPointPtr& p) { hits.push_back(p); });
    }

    // The scattered instances whose names start with the prefab's stem.
    std::vector<engine::Transform*> Instances(const std::string& stem) const {
        // Walks the direct children of every scatter in the scene. The space added to the stem
        // makes it a whole-word prefix: "Pine" finds "Pine 3" but neither "SnowPine 3", which
        // starts otherwise, nor "PineStump 3". The list is empty when nothing matches.
        std::vector<engine::Transform*> found;
        for (auto* scatter : engine::FindObjectsOfType<engine::scenery::Scatter>())
            for (int i = 0; i < scatter->transform().childCount(); ++i) {
                engine::Transform* t = scatter->transform().GetChild(i);
                if (t->gameObject().name().rfind(stem + " ", 0) == 0) found.push_back(t);
            }
        return found;
    }

    // Where a ray from `range` metres back along the direction meets the target first, if
    // nothing else stands between.
    static std::optional<engine::RaycastHit> ClearShot(const Vector3& aim, const Vector3& direction,
                                                       const engine::Collider& target,
                                                       float range) {
        // `direction` must have unit length for `range` to be in metres. The ray reaches one metre
        // past the aim point: with a range of 40 it starts 40 m back and is 41 m long, so a
        // surface slightly behind the aim point still counts.
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(aim - direction * range, direction, hit, range + 1))
            return std::nullopt;
        // Another collider met first means the bullet would strike that one, so the shot is
        // refused even if the target stands right behind it.
        if (hit.collider.get() != &target) return std::nullopt;
        return hit;
    }

    // Half the mass times the speed squared, with 0.001 taking the mass from grams to kilograms. A
    // mass of 10 at 800 m/s gives 0.5 * 0.01 * 640000 = 3200 J, the scale on which a hit's kinetic
    // energy is compared.
    float MuzzleEnergy() const {
        const float v = bullet->MuzzleVelocity();
        return 0.5f * bullet->Mass() * 0.001f * v * v;
    }

    // Places and turns the muzzle before firing, since the system shoots from that transform. Hits
    // from earlier shots are not cleared, so a test that reads `hits[0]` as its first contact
    // fires once per world.
    void FireFrom(const Vector3& from, const Vector3& direction) {
        engine::Transform& muzzle = At("Muzzle")->transform();
        muzzle.SetPosition(from);
        muzzle.SetForward(direction);
        system->FireBallisticsBullet(bullet, nullptr, nullptr);
        // Steps until no routine is left, when the flight and its hits are over. The limit of 600
        // frames ends the wait if some routine keeps running, so a test then fails on its
        // expectations and does not hang.
        for (int i = 0; i < 600 && engine().routines().Count() > 0; ++i) Step();
    }

    std::shared_ptr<game::BulletProperties> bullet;
    // Borrowed from the scene and null if the scene set up no ballistic system.
    game::SniperAndBallisticsSystem* system = nullptr;
    // In the order the system reported them, so index 0 is the first surface the bullet met.
    std::vector<game::BulletPointPtr> hits;
    // Declared after `hits`, so it is destroyed first and the list outlives the subscription that
    // fills it.
    engine::Subscription subscription;
};

// A unit vector on the ground plane, measured from +Z towards +X: 0 degrees is (0, 0, 1) and 90
// degrees is (1, 0, 0).
Vector3 Horizontal(float degrees) {
    const float a = degrees * engine::math::Deg2Rad;
    return {std::sin(a), 0, std::cos(a)};
}

// A hit without a transform gives an empty name, so a comparison fails with a readable message
// where a null would have been followed.
std::string NameOf(const game::BulletPoint& p) {
    return p.m_hitTransform ? p.m_hitTransform->gameObject().name() : "";
}

// The colliders sit on named children such as "Trunk", and the parent carries the name of the
// scattered instance, so this tells which tree or rock was hit.
std::string ParentNameOf(const game::BulletPoint& p) {
    if (!p.m_hitTransform || !p.m_hitTransform->parent()) return "";
    return p.m_hitTransform->parent()->gameObject().name();
}

TEST(EnvironmentShotTest, ABulletFiredAtAScatteredTreeEntersItsTrunkAndLeavesLittleOrNothing) {
    const struct {
        const char* environment;
        const char* tree;
    } cases[] = {
        {"Forest", "Pine"}, {"Forest", "Birch"}, {"Savanna", "Acacia"}, {"Highlands", "SnowPine"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        EnvironmentShot world(c.environment);
        ASSERT_NE(world.system, nullptr);
        // Doubles as the "found" flag: it stays empty until some bearing gives a clear shot, and
        // both loops below stop once it is set.
        std::optional<Vector3> muzzle;
        Vector3 direction;
        engine::Transform* target = nullptr;
        for (engine::Transform* tree : world.Instances(c.tree)) {
            engine::Transform* trunk = tree->Find("Trunk");
            auto* collider = trunk ? trunk->gameObject().GetComponent<engine::Collider>() : nullptr;
            // Checked on each tree visited up to the first with a clear shot. A failure here
            // leaves the whole test, so the remaining cases do not run.
            ASSERT_NE(collider, nullptr) << tree->gameObject().name() << " has no trunk collider";
            // 1.4 m above the tree's own position, a height at which the ray is expected to meet
            // the trunk's collider.
            const Vector3 aim = tree->position() + Vector3(0, 1.4f, 0);
            // Tries eight bearings, 0 to 315 degrees. Testing `muzzle` in the condition stops
            // before `direction` is overwritten, so it still holds the bearing that worked.
            for (float bearing = 0; bearing < 360 && !muzzle; bearing += 45) {
                direction = Horizontal(bearing);
                if (EnvironmentShot::ClearShot(aim, direction, *collider, 40))
                    muzzle = aim - direction * 40.0f;
            }
            if (muzzle) {
                target = tree;
                break;
            }
        }
        ASSERT_TRUE(muzzle) << "no " << c.tree << " with a clear shot at its trunk";
        // The bullet starts where the clear ray started and flies the same way, so its first
        // contact should be the same trunk.
        world.FireFrom(*muzzle, direction);
        ASSERT_FALSE(world.hits.empty()) << "the bullet passed through the tree";
        const game::BulletPoint& in = *world.hits[0];
        EXPECT_EQ(in.m_hitType, PointHitType::PenetrationIn);
        EXPECT_EQ(NameOf(in), "Trunk");
        EXPECT_EQ(ParentNameOf(in), target->gameObject().name());
        // Wood takes nearly all of it: out with a few percent of the energy, or not at all.
        if (world.hits.size() > 1 && world.hits[1]->m_hitType == PointHitType::PenetrationOut) {
            // The exit must belong to the trunk that was entered; an exit from something else
            // would make the energy comparison below meaningless. Entering with 3000 J, the bullet
            // has to leave with less than 150 J.
            EXPECT_EQ(world.hits[1]->m_hitTransform.get(), in.m_hitTransform.get());
            EXPECT_LT(world.hits[1]->m_kineticEnergy, in.m_kineticEnergy * 0.05f);
        }
    }
}

TEST(EnvironmentShotTest, ABulletGrazingTheTopOfARockGlancesOffIt) {
    const struct {
        const char* environment;
        const char* rock;
        const char* part;
    } cases[] = {{"Highlands", "Rock", "Stone"},
                 {"Highlands", "Boulder", "Stone"},
                 {"Forest", "Rock", "Stone"}};
    constexpr float kDescent = 8;  // degrees below the horizon
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " " + c.rock);
        EnvironmentShot world(c.environment);
        ASSERT_NE(world.system, nullptr);
        std::optional<Vector3> muzzle;
        Vector3 direction, normal;
        for (engine::Transform* rock : world.Instances(c.rock)) {
            engine::Transform* part = rock->Find(c.part);
            auto* box = part ? part->gameObject().GetComponent<engine::BoxCollider>() : nullptr;
            ASSERT_NE(box, nullptr) << rock->gameObject().name() << " has no box collider";
            // The part may be tilted with its rock, so the top face's normal is the part's own up
            // and not the world's. It is kept for the checks after the shot.
            normal = part->up();
            // Half the height would lie exactly on the top face; 0.49 puts the aim point just
            // beneath it. In a box 2 m high that is 0.98 m above the centre, 2 cm under the face,
            // so a descending ray crosses the top first.
            const Vector3 aim =
                part->TransformPoint(box->center() + Vector3(0, box->size().y, 0) * 0.49f);
            for (float bearing = 0; bearing < 360 && !muzzle; bearing += 45) {
                const float down = kDescent * engine::math::Deg2Rad;
                direction = glm::normalize(Horizontal(bearing) * std::cos(down) -
                                           Vector3(0, std::sin(down), 0));
                // Grazing: between 3 and 20 degrees onto the top face, and meeting it first.
                const float onto = -glm::dot(direction, normal);
                // The sine limits are about 0.052 and 0.342. On a level top the 8 degree descent
                // gives 0.139 and passes. A face tilted 6 degrees away leaves 2 degrees and is
                // skipped, as is one tilted 15 degrees towards the muzzle, which makes 23.
                if (onto < std::sin(3 * engine::math::Deg2Rad) ||
                    onto > std::sin(20 * engine::math::Deg2Rad))
                    continue;
                const auto hit = EnvironmentShot::ClearShot(aim, direction, *box, 15);
                // The ray may reach the right box through one of its sides, whose normal is square
                // to the top's and gives a product near 0. Above 0.99 the two normals are within
                // about 8 degrees, so only the top face is accepted.
                if (hit && glm::dot(hit->normal, normal) > 0.99f) muzzle = aim - direction * 15.0f;
            }
            // Leaves before the next rock replaces `normal` and `direction`, which both have to
            // describe the rock that is shot at.
            if (muzzle) break;
        }
        ASSERT_TRUE(muzzle) << "no " << c.rock << " with a clear grazing shot";
        world.FireFrom(*muzzle, direction);
        ASSERT_FALSE(world.hits.empty()) << "the bullet passed through the rock";
        const game::BulletPoint& glance = *world.hits[0];
        EXPECT_EQ(glance.m_hitType, PointHitType::Ricochet);
        EXPECT_EQ(NameOf(glance), c.part);
        // Checks the kind of rock by its name prefix, not the exact instance chosen above.
        EXPECT_EQ(ParentNameOf(glance).rfind(std::string(c.rock) + " ", 0), 0u);
        EXPECT_GT(glm::dot(glance.m_hitNormal, normal), 0.99f) << "the top face";
        // 15 m of air cost a percent or two; the rock takes most of what is left.
        EXPECT_NEAR(glance.m_kineticEnergy / world.MuzzleEnergy(), 0.4f, 0.02f);
        // Skimming on, it may touch the same rock again: it glances off again until it is
        // spent, but rock never lets it in.
        for (size_t i = 1; i < world.hits.size(); ++i) {
            // Later contacts with the ground or another object are left out, since a bullet may
            // well enter those.
            if (world.hits[i]->m_hitTransform.get() == glance.m_hitTransform.get()) {
                EXPECT_NE(world.hits[i]->m_hitType, PointHitType::PenetrationIn) << i;
            }
        }
    }
}

}  // namespace
