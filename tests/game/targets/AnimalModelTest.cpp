/*
 * Loads each animal prefab into a test world and checks what comes out: its parts and their
 * physics, its measurements, its clips and its response to prefab overrides. Cases() holds the
 * expected numbers, and most tests loop over it, load one animal through the fixture, inspect it
 * and load an empty scene before the next round. That clearing matters because the fixture finds
 * the animal by a fixed name. Sizes are taken from mesh vertices brought into the root's space,
 * where y rises from the ground and z runs from rump to muzzle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "game/bullettime/BulletTimeTarget.h"
#include "game/targets/AnimalModel.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// One row of expectations per species. The prefab name becomes part of the file path in Load, and
// the type selects the species' own names for the run and attack clips.
struct SpeciesCase {
    const char* prefab;
    AnimalType type;
    // Shoulder height is compared with the top of the Body mesh. Length runs from the back of Body
    // to the front of Head, so the tail does not count; for the elephant the trunk is added, so
    // its 6 to 7 m covers both.
    float shoulderMin, shoulderMax, lengthMin, lengthMax;  // real adult ranges
    // Expected ClipSpeed of Walk and of Run. They must match the clips closely, since the stride
    // test uses ClipSpeed to decide whether the feet slide.
    float walk, charge;                                    // m/s
    // These need only exist; no collider, body or target is asked of them.
    std::vector<const char*> ownParts{};  // drawn only
    // Checked exactly like the shared kHitParts, in addition to them.
    std::vector<const char*> ownHitParts{};
};

// The order of the rows matters. Two tests pick by index, [2] for the elephant and [7] for the
// stag, so a species inserted ahead of either would change which animal they measure.
const std::vector<SpeciesCase>& Cases() {
    static const std::vector<SpeciesCase> cases = {
        {"Bear", AnimalType::bear, 1.0f, 1.5f, 1.8f, 2.5f, 1.2f, 14, {}},
        {"Boar", AnimalType::boar, 0.8f, 1.0f, 1.3f, 1.8f, 1.0f, 11, {"Tusks"}},
        {"Elephant", AnimalType::elephant, 2.6f, 3.4f, 6.0f, 7.0f, 1.5f, 7,
         {"Tusks", "TrunkTip"}, {"Trunk", "Trunk2", "Trunk3"}},
        {"Fox", AnimalType::fox, 0.35f, 0.5f, 0.6f, 0.9f, 1.0f, 13, {}},
        {"Hippo", AnimalType::hippo, 1.4f, 1.6f, 3.5f, 4.5f, 1.0f, 8, {}},
        {"Lion", AnimalType::lion, 1.1f, 1.2f, 1.8f, 2.1f, 1.3f, 20, {"Mane"}},
        {"Rhino", AnimalType::rhino, 1.5f, 1.8f, 3.5f, 4.0f, 1.2f, 14, {"Horns"}},
        {"Stag", AnimalType::stag, 1.2f, 1.3f, 1.8f, 2.3f, 1.4f, 16, {"Antlers"}},
        {"Wolf", AnimalType::wolf, 0.65f, 0.85f, 1.0f, 1.5f, 1.5f, 16, {}},
        {"Zebra", AnimalType::zebra, 1.3f, 1.4f, 2.2f, 2.5f, 1.4f, 18, {"Mane"}},
    };
    return cases;
}

// Required of every species under exactly these names. The names are also what a raycast result is
// compared with, so renaming a part in the model means renaming it here and in the shot table.
const char* kHitParts[] = {"Body",      "Vitals",     "Neck",       "Head",       "Tail",
                           "LegFL",     "LegFR",      "LegHL",      "LegHR",      "LegFLLower",
                           "LegFRLower", "LegHLLower", "LegHRLower"};
// Contact points rather than hit zones: their positions must lie at ground height when the animal
// stands, and the stride test follows them through the walk and the run.
const char* kFeet[] = {"FootFL", "FootFR", "FootHL", "FootHR"};

class AnimalModelTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    // Initialised after world, in declaration order, so the physics module is in place before a
    // test body loads an animal with colliders.
    engine::PhysicsWorld& physics = world.engine().AddModule<engine::PhysicsWorld>();

    // An instance of the species' prefab, built with the given seed.
    GameObject* Load(const SpeciesCase& c, int seed = 1) {
        // The override under the empty key reaches the AnimalModel component and sets its seed.
        // The five closing braces end AnimalModel, components, the empty key, overrides and the
        // object, in that order.
        const std::string json = std::string(R"({"objects": [{"prefab": "prefabs/animals/)") +
                                 c.prefab + R"(.json", "name": "Animal", "overrides": {"": {"components": {"AnimalModel": {"seed": )" +
                                 std::to_string(seed) + "}}}}}]}";
        // A failed load is recorded but does not stop here, so the lookup below can return null.
        EXPECT_TRUE(world.LoadSceneJson(json)) << c.prefab;
        return GameObject::Find("Animal");
    }

    static Transform* Part(GameObject& root, const std::string& name) {
        return FindBelow(root.transform(), name);
    }
    // Depth-first search that tests the start itself before its children. With duplicate names the
    // first one met in child order wins, and null means the name is nowhere below.
    static Transform* FindBelow(Transform& t, const std::string& name) {
        if (t.gameObject().name() == name) return &t;
        for (int i = 0; i < t.childCount(); ++i)
            if (Transform* found = FindBelow(*t.GetChild(i), name)) return found;
        return nullptr;
    }

    // Mesh bounds of one part in the root's space.
    static engine::render::Bounds RootBounds(GameObject& root, const std::string& part) {
        // A missing part, filter or mesh leaves these bounds as constructed. The feature test
        // tells that case apart with Empty() before it measures anything.
        engine::render::Bounds b;
        Transform* t = Part(root, part);
        if (!t) return b;
        const auto* filter = t->gameObject().GetComponent<engine::render::MeshFilter>();
        if (!filter || !filter->mesh) return b;
        // Each vertex goes from part space to world space and then to root space. Transforming the
        // vertices, not the corners of a local box, keeps the bounds tight when a part is rotated.
        for (const auto& v : filter->mesh->vertices())
            b.Encapsulate(root.transform().InverseTransformPoint(t->TransformPoint(v.position)));
        return b;
    }

    static float TrunkLength(GameObject& root) {
        // Adds up the three stretches from joint to joint, so a hanging or curled trunk is
        // measured along its bend and not in a straight line. All four trunk parts must exist.
        float length = 0;
        Vector3 from = Part(root, "Trunk")->position();
        for (const char* next : {"Trunk2", "Trunk3", "TrunkTip"}) {
            const Vector3 to = Part(root, next)->position();
            length += glm::distance(from, to);
            from = to;
        }
        return length;
    }

    // Writes the clip's pose at `time` onto the animal's transforms.
    static void Pose(GameObject& root, const engine::AnimationClip& clip, float time) {
        // Samples the tracks straight onto the transforms, without the Animation component or a
        // world step, so a test can look at any moment of a clip. Transforms that have no track
        // keep their current values.
        for (const auto& track : clip.tracks()) {
            Transform* t = root.transform().Find(track.path);
            // This leaves only Pose, not the calling test, which goes on with a partly posed
            // animal and a recorded failure.
            ASSERT_NE(t, nullptr) << track.path;
            if (track.IsRotation())
                t->SetLocalRotation(track.SampleRotation(time));
            else
                t->SetLocalPosition(track.SampleVector(time));
        }
    }
};

TEST_F(AnimalModelTest, EverySpeciesBuildsItsHitPartsWithCollidersBodiesAndTargets) {
    for (const SpeciesCase& c : Cases()) {
        SCOPED_TRACE(c.prefab);
        GameObject* root = Load(c);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->tag(), "Animal");
        // The shared parts and the species' own hit parts go through the same checks; the
        // elephant's three trunk segments join the list this way.
        std::vector<std::string> parts(std::begin(kHitParts), std::end(kHitParts));
        for (const char* own : c.ownHitParts) parts.push_back(own);
        for (const std::string& name : parts) {
            SCOPED_TRACE(name);
            Transform* t = Part(*root, name);
            ASSERT_NE(t, nullptr);
            GameObject& go = t->gameObject();
            EXPECT_EQ(go.tag(), "Animal");
            EXPECT_EQ(go.layer(), root->layer());
            auto* collider = go.GetComponent<engine::Collider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->enabled());
            EXPECT_FALSE(collider->isTrigger());
            auto* body = go.GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic());
            // The collider must belong to the body on its own part, not to one higher up, so that
            // a hit resolves to that part.
            EXPECT_EQ(collider->attachedRigidbody(), body);
            ASSERT_NE(go.GetComponent<BulletTimeTarget>(), nullptr);
        }
        for (const char* own : c.ownParts) EXPECT_NE(Part(*root, own), nullptr) << own;
        for (const char* foot : kFeet) EXPECT_NE(Part(*root, foot), nullptr) << foot;
        // Removes this animal before the next round looks up the same name.
        world.LoadSceneJson(R"({"objects": []})", "Empty");
    }
}

// Shots from the side, as a hunter takes them, land on the part they aim at.
TEST_F(AnimalModelTest, BroadsideShotsHitTheZoneTheyAimAt) {
    // Offsets scale with the animal. At a shoulder height of 1.25 m, {0, 0.12, 0.1} means 0.15 m
    // up and 0.125 m forward.
    struct Shot {
        const char* aim;    // the part whose position the shot aims at
        Vector3 offset;     // from it, in shoulder heights
        const char* hit;
    };
    const Shot shots[] = {
        {"Vitals", {0, 0, 0}, "Vitals"},
        {"Vitals", {0, 0.12f, 0.1f}, "Vitals"},   // still inside the third of the shoulder height
        {"Body", {0, 0, -0.3f}, "Body"},          // the paunch, behind the vitals
        {"Head", {0, 0, 0}, "Head"},
        {"LegHLLower", {0, 0, 0}, "LegHLLower"},
    };
    for (const SpeciesCase& c : Cases()) {
        GameObject* root = Load(c);
        ASSERT_NE(root, nullptr);
        const float shoulder = RootBounds(*root, "Body").max.y;
        for (const Shot& shot : shots) {
            SCOPED_TRACE(std::string(c.prefab) + " at " + shot.aim);
            Vector3 target = Part(*root, shot.aim)->position() + shot.offset * shoulder;
            // The head and the shin are aimed at along their length.
            if (std::string(shot.aim) == "Head")
                target = glm::mix(Part(*root, "Head")->position(), Part(*root, "Head")->TransformPoint({0, 0, 1}), 0.25f * RootBounds(*root, "Head").Extents().z * 2);
            if (std::string(shot.aim) == "LegHLLower")
                target = glm::mix(Part(*root, "LegHLLower")->position(), Part(*root, "FootHL")->position(), 0.4f);
            engine::RaycastHit hit;
            // From the animal's left, the side the hind leg in the table is on.
            ASSERT_TRUE(engine::Physics::Raycast(target + Vector3{-30, 0, 0}, {1, 0, 0}, hit));
            ASSERT_TRUE(hit.transform);
            EXPECT_EQ(hit.transform->gameObject().name(), shot.hit);
        }
        world.LoadSceneJson(R"({"objects": []})", "Empty");
    }
}

TEST_F(AnimalModelTest, SizesStayWithinTheRealRangesForEverySeed) {
    for (const SpeciesCase& c : Cases()) {
        // Several seeds per species, because the seed varies the proportions and each variation
        // has to stay inside the range.
        for (int seed : {1, 2, 3, 17, 99, 12345}) {
            SCOPED_TRACE(std::string(c.prefab) + " seed " + std::to_string(seed));
            GameObject* root = Load(c, seed);
            ASSERT_NE(root, nullptr);
            const auto body = RootBounds(*root, "Body");
            const auto head = RootBounds(*root, "Head");
            EXPECT_GE(body.max.y, c.shoulderMin);
            EXPECT_LE(body.max.y, c.shoulderMax);
            // Muzzle to rump in root space, which relies on the animal facing along positive z.
            float length = head.max.z - body.min.z;
            if (c.type == AnimalType::elephant) length += TrunkLength(*root);
            EXPECT_GE(length, c.lengthMin);
            EXPECT_LE(length, c.lengthMax);
            // Standing on its feet, not above or below the ground.
            for (const char* foot : kFeet) EXPECT_NEAR(Part(*root, foot)->position().y, 0, 0.01f);
            world.LoadSceneJson(R"({"objects": []})", "Empty");
        }
    }
}

TEST_F(AnimalModelTest, SpeciesFeaturesHaveTheirRealSizes) {
    struct Feature {
        const char* prefab;
        const char* part;
        // Used as an index into the bounds' vectors, so 0, 1 and 2 are the valid values.
        int axis;  // measured along x (span), y (height) or z
        float min, max;
    };
    const Feature features[] = {
        {"Stag", "Antlers", 0, 0.6f, 1.0f},      // span up to a metre
        {"Elephant", "EarL", 1, 1.3f, 1.7f},     // 1.5 m ears
        {"Elephant", "Tusks", 2, 1.0f, 2.0f},    // tusks 1 to 2 m
        {"Rhino", "Horns", 1, 0.5f, 0.7f},       // front horn 0.6 m
    };
    for (const Feature& f : features) {
        SCOPED_TRACE(std::string(f.prefab) + " " + f.part);
        // The prefab names in the table must appear in Cases(), because the iterator found is
        // dereferenced directly.
        const auto it = std::find_if(Cases().begin(), Cases().end(),
                                     [&](const SpeciesCase& c) { return std::string(c.prefab) == f.prefab; });
        GameObject* root = Load(*it);
        ASSERT_NE(root, nullptr);
        const auto b = RootBounds(*root, f.part);
        // Without this a missing part would be measured from bounds that hold no vertices.
        ASSERT_FALSE(b.Empty());
        const float size = b.max[f.axis] - b.min[f.axis];
        EXPECT_GE(size, f.min);
        EXPECT_LE(size, f.max);
        world.LoadSceneJson(R"({"objects": []})", "Empty");
    }
    GameObject* elephant = Load(Cases()[2]);
    EXPECT_LT(Part(*elephant, "TrunkTip")->position().y, 0.2f);  // the trunk reaches the ground
}

TEST_F(AnimalModelTest, ClipsCarryTheirNamesAndWrapAsTheyAreUsed) {
    for (const SpeciesCase& c : Cases()) {
        SCOPED_TRACE(c.prefab);
        GameObject* root = Load(c);
        auto* animation = root->GetComponent<engine::Animation>();
        ASSERT_NE(animation, nullptr);
        struct Expect {
            std::string name;
            engine::WrapMode wrap;
        };
        const std::string run(AnimalModel::RunClipName(c.type));
        const std::string attack(AnimalModel::AttackClipName(c.type));
        // The generic name and the species' own name are both listed, since callers may ask for
        // either.
        const Expect expected[] = {{"Idle", engine::WrapMode::Loop},
                                   {"Walk", engine::WrapMode::Loop},
                                   {"Run", engine::WrapMode::Loop},
                                   {run, engine::WrapMode::Loop},
                                   {"Attack", engine::WrapMode::Once},
                                   {attack, engine::WrapMode::Once},
                                   {"Death", engine::WrapMode::ClampForever}};
        for (const Expect& e : expected) {
            auto clip = animation->GetClip(e.name);
            ASSERT_NE(clip, nullptr) << e.name;
            EXPECT_EQ(clip->wrapMode(), e.wrap) << e.name;
            EXPECT_GT(clip->length(), 0.2f) << e.name;
        }
        // Both names must lead to the same clip object, not to two equal copies.
        EXPECT_EQ(animation->GetClip(run), animation->GetClip("Run"));
        EXPECT_EQ(animation->GetClip(attack), animation->GetClip("Attack"));
        EXPECT_TRUE(animation->IsPlaying("Idle"));
        auto* model = root->GetComponent<AnimalModel>();
        EXPECT_FLOAT_EQ(model->ClipSpeed("Walk"), c.walk);
        EXPECT_FLOAT_EQ(model->ClipSpeed("Run"), c.charge);
        EXPECT_FLOAT_EQ(model->ClipSpeed(run), c.charge);
        EXPECT_EQ(model->ClipSpeed("Idle"), 0);
        world.LoadSceneJson(R"({"objects": []})", "Empty");
    }
}

// A foot on the ground stays where it landed while the animal moves on at the clip's speed.
TEST_F(AnimalModelTest, StandingFeetDoNotSlideAtTheSpeedTheStrideWasMadeFor) {
    for (const SpeciesCase& c : Cases()) {
        GameObject* root = Load(c);
        auto* animation = root->GetComponent<engine::Animation>();
        auto* model = root->GetComponent<AnimalModel>();
        // Measured before the first Pose call, while the animal still has its loaded stance; the
        // tolerances below are fractions of it.
        const float shoulder = RootBounds(*root, "Body").max.y;
        for (const char* name : {"Walk", "Run"}) {
            SCOPED_TRACE(std::string(c.prefab) + " " + name);
            auto clip = animation->GetClip(name);
            const float speed = model->ClipSpeed(name);
            const int samples = 240;
            for (const char* foot : kFeet) {
                SCOPED_TRACE(foot);
                int planted = 0;
                float lowest = 1e9f, highest = -1e9f;
                float slideStart = 0;
                bool wasPlanted = false;
                float worst = 0;
                for (int k = 0; k < samples; ++k) {
                    // k stops at 239, so the end of the clip is not sampled; in a loop it is the
                    // same pose as the start. If a foot stands across that seam, each side is
                    // measured as a separate contact.
                    const float t = clip->length() * k / samples;
                    Pose(*root, *clip, t);
                    const Vector3 p = root->transform().InverseTransformPoint(Part(*root, foot)->position());
                    lowest = std::min(lowest, p.y);
                    highest = std::max(highest, p.y);
                    const bool down = p.y < 0.002f * shoulder;
                    // In root space a planted foot travels backwards as fast as the animal moves
                    // forwards, so this sum stays constant. At 1.4 m/s, 0.1 s after landing, p.z
                    // must have dropped by 0.14.
                    const float ground = p.z + speed * t;  // where it stands on the ground
                    // Every landing sets a new reference, so only drift within one contact counts,
                    // not the distance between steps.
                    if (down && !wasPlanted) slideStart = ground;
                    if (down) {
                        ++planted;
                        worst = std::max(worst, std::abs(ground - slideStart));
                    }
                    wasPlanted = down;
                }
                // The foot must be down in more than 12 of the 240 samples; otherwise a foot that
                // hardly touches the ground would pass the slide check with nothing measured.
                EXPECT_GT(planted, samples / 20);
                // At a shoulder height of 1.25 m this allows 0.035 m of drift.
                EXPECT_LT(worst, 0.02f * shoulder + 0.01f);
                EXPECT_GT(lowest, -0.01f);
                EXPECT_GT(highest, 0.04f * shoulder);  // and it lifts off between
            }
        }
        world.LoadSceneJson(R"({"objects": []})", "Empty");
    }
}

TEST_F(AnimalModelTest, DeathLaysTheAnimalOnItsSideAndKeepsItDown) {
    for (const SpeciesCase& c : Cases()) {
        SCOPED_TRACE(c.prefab);
        GameObject* root = Load(c);
        auto* animation = root->GetComponent<engine::Animation>();
        // Taken before the clip starts, as the reference for how far the body sinks.
        const float standing = Part(*root, "Body")->position().y;
        animation->Play("Death");
        world.StepSeconds(4);
        Transform* body = Part(*root, "Body");
        // The body's up axis must lie within about 12 degrees of horizontal, since the sine of
        // 11.5 degrees is 0.2. The absolute value accepts either side.
        EXPECT_LT(std::abs(body->up().y), 0.2f);
        EXPECT_LT(body->position().y, standing * 0.75f);
        // Still playing after four seconds, which is what ClampForever is for: the last pose is
        // held and the animal does not return to another clip.
        EXPECT_TRUE(animation->IsPlaying("Death"));
        const auto bounds = body->gameObject().GetComponent<engine::Collider>()->bounds();
        // The collider has to come down with the mesh and rest near the ground, so a dead animal
        // neither floats nor sinks.
        EXPECT_NEAR(bounds.min().y, 0, 0.15f * standing);
        world.LoadSceneJson(R"({"objects": []})", "Empty");
    }
}

TEST_F(AnimalModelTest, TheSameSeedBuildsTheSameAnimalAndOthersVaryIt) {
    // Collects the Body vertices and the head's z position as plain numbers. They are copied out
    // before the scene is emptied, because the mesh pointer is not an owner.
    auto fingerprint = [&](int seed) {
        GameObject* root = Load(Cases()[7], seed);
        std::vector<float> values;
        const auto* mesh = Part(*root, "Body")->gameObject().GetComponent<engine::render::MeshFilter>()->mesh.get();
        for (const auto& v : mesh->vertices()) values.insert(values.end(), {v.position.x, v.position.y, v.position.z});
        values.push_back(Part(*root, "Head")->position().z);
        world.LoadSceneJson(R"({"objects": []})", "Empty");
        return values;
    };
    const auto first = fingerprint(5);
    // Exact equality on floats is intended: the same seed must repeat every value, not merely come
    // close.
    EXPECT_EQ(first, fingerprint(5));
    EXPECT_NE(first, fingerprint(6));
}

TEST_F(AnimalModelTest, EachAnimalKeepsToTheTriangleBudget) {
    for (const SpeciesCase& c : Cases()) {
        SCOPED_TRACE(c.prefab);
        GameObject* root = Load(c);
        int triangles = 0;
        for (auto* filter : root->GetComponentsInChildren<engine::render::MeshFilter>()) {
            ASSERT_NE(filter->mesh, nullptr) << filter->gameObject().name();
            EXPECT_GT(filter->mesh->triangleCount(), 0) << filter->gameObject().name();
            triangles += filter->mesh->triangleCount();
        }
        // The total covers every MeshFilter under the root. The lower limit catches an animal that
        // was built only in part.
        EXPECT_GT(triangles, 300);
        EXPECT_LE(triangles, 3000);
        world.LoadSceneJson(R"({"objects": []})", "Empty");
    }
}

TEST_F(AnimalModelTest, APrefabCanStartAnimalsOnAnotherClip) {
    const std::string json = R"({"objects": [{"prefab": "prefabs/animals/Wolf.json", "name": "Animal",
        "overrides": {"": {"components": {"Animation": {"clip": "Walk"}}}}}]})";
    ASSERT_TRUE(world.LoadSceneJson(json));
    auto* animation = GameObject::Find("Animal")->GetComponent<engine::Animation>();
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    // The override replaces the default clip; the clip test above shows Idle playing when nothing
    // is overridden.
    EXPECT_FALSE(animation->IsPlaying("Idle"));
}

TEST_F(AnimalModelTest, PartComponentsAreAddedToEveryHitPartAndUnknownOnesNamed) {
    const std::string json = R"({"objects": [{"prefab": "prefabs/animals/Fox.json", "name": "Animal",
        "overrides": {"": {"components": {"AnimalModel": {"partComponents": ["LineRenderer", "NoSuchThing"]}}}}}]})";
    ASSERT_TRUE(world.LoadSceneJson(json));
    GameObject* root = GameObject::Find("Animal");
    ASSERT_NE(root, nullptr);
    for (const char* name : kHitParts) {
        SCOPED_TRACE(name);
        bool found = false;
        // Compares registered type names, so the test needs no header for the component.
        // Components without type info are skipped.
        for (const auto& comp : Part(*root, name)->gameObject().components())
            found |= comp->typeInfo() && comp->typeInfo()->name == "LineRenderer";
        EXPECT_TRUE(found);
    }
    // An unknown name is reported in the log, while the load still succeeds and the other
    // component in the list is still added.
    EXPECT_TRUE(world.log().Contains("no component type \"NoSuchThing\""));
}

}  // namespace
}  // namespace game
