/*
 * Checks how keyframe tracks are sampled, how a clip gets its length and event order, and how
 * clips are read from JSON files, prefabs and scenes. The first tests build tracks and clips in
 * memory and need no world. The later ones write JSON into a temporary asset folder, load it
 * through Resources or a scene, then look at the resulting objects and at the world's log. For
 * malformed input both halves matter: the log must name the exact place, and the valid remainder
 * must still load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/SceneLoader.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

// The key spacing is uneven on purpose (1, then 2), so the fraction has to be taken within the
// segment. At time 2 it is (2 - 1) / (3 - 1) = 0.5, which gives y = 4 + 0.5 * (0 - 4) = 2 and z =
// -3.
KeyframeTrack VectorTrack(KeyInterpolation mode) {
    KeyframeTrack t;
    t.interpolation = mode;
    t.AddKey(0, Vector3(0, 0, 0));
    t.AddKey(1, Vector3(2, 4, 0));
    t.AddKey(3, Vector3(2, 0, -6));
    return t;
}

struct SampleCase {
    KeyInterpolation mode;
    float time;
    Vector3 expected;
};

class TrackSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampling, GivesTheKeyedOrInterpolatedValue) {
    const SampleCase c = GetParam();
    const Vector3 v = VectorTrack(c.mode).SampleVector(c.time);
    EXPECT_FLOAT_EQ(v.x, c.expected.x) << "t=" << c.time;
    EXPECT_FLOAT_EQ(v.y, c.expected.y) << "t=" << c.time;
    EXPECT_FLOAT_EQ(v.z, c.expected.z) << "t=" << c.time;
}

// Times outside the keys (-1 and 7) hold the first or last value instead of extrapolating. Step
// keeps a key's value until the next key's exact time: 0.99 still gives the first key, 1 already
// gives the second.
INSTANTIATE_TEST_SUITE_P(Keys, TrackSampling,
                         ::testing::Values(SampleCase{KeyInterpolation::Linear, -1, {0, 0, 0}},
                                           SampleCase{KeyInterpolation::Linear, 0, {0, 0, 0}},
                                           SampleCase{
                                               KeyInterpolation::Linear, 0.25f, {0.5f, 1, 0}},
                                           SampleCase{KeyInterpolation::Linear, 1, {2, 4, 0}},
                                           SampleCase{KeyInterpolation::Linear, 2, {2, 2, -3}},
                                           SampleCase{KeyInterpolation::Linear, 3, {2, 0, -6}},
                                           SampleCase{KeyInterpolation::Linear, 7, {2, 0, -6}},
                                           SampleCase{KeyInterpolation::Step, 0.99f, {0, 0, 0}},
                                           SampleCase{KeyInterpolation::Step, 1, {2, 4, 0}},
                                           SampleCase{KeyInterpolation::Step, 2.5f, {2, 4, 0}},
                                           SampleCase{KeyInterpolation::Step, 3, {2, 0, -6}}));

AnimationEvent Event(float time, const char* operation) {
    AnimationEvent e;
    e.time = time;
    e.operation = operation;
    return e;
}

// Compares the angle between the rotations, not their components, because a quaternion and its
// negation are the same rotation. Turns of 350 and -10 degrees about y, compared further down, are
// such a pair.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_NEAR(math::Angle(a, b), 0, 0.01) << "rotations differ";
}

TEST(RotationTracks, QuaternionKeysSlerpAlongTheShortestArc) {
    KeyframeTrack t;
    t.property = AnimatedProperty::LocalRotation;
    t.AddKey(0, math::Euler(0, 0, 0));
    t.AddKey(1, math::Euler(0, 90, 0));
    // Written as 350 to make the short way cross zero. Halfway along the 100 degree arc is 90 - 50
    // = 40; interpolating the angles as plain numbers would give 220.
    t.AddKey(2, math::Euler(0, 350, 0));
    ExpectSameRotation(t.SampleRotation(0), math::Identity());
    ExpectSameRotation(t.SampleRotation(0.5f), math::Euler(0, 45, 0));
    ExpectSameRotation(t.SampleRotation(1), math::Euler(0, 90, 0));
    // 90 to 350 goes the short way, 100 degrees down through 0, not 260 degrees up.
    ExpectSameRotation(t.SampleRotation(1.5f), math::Euler(0, 40, 0));
    ExpectSameRotation(t.SampleRotation(2), math::Euler(0, -10, 0));
}

// 0 and 360 degrees are the same orientation, so a slerp between them would stand still.
// Interpolating the angle itself gives 0.25 * 360 = 90. The samples at 90 and 270 fix the
// direction of the spin, which the one at 180 alone could not.
TEST(RotationTracks, EulerKeysInterpolatePerComponentSoAFullTurnSpins) {
    KeyframeTrack t;
    t.property = AnimatedProperty::LocalEulerAngles;
    t.AddKey(0, Vector3(0, 0, 0));
    t.AddKey(1, Vector3(0, 360, 0));
    ExpectSameRotation(t.SampleRotation(0.25f), math::Euler(0, 90, 0));
    ExpectSameRotation(t.SampleRotation(0.5f), math::Euler(0, 180, 0));
    ExpectSameRotation(t.SampleRotation(0.75f), math::Euler(0, 270, 0));
}

// The steps build on one clip, so their order matters: the last key gives 0.8, a later event
// pushes the length to 1.25, and an explicit length then wins over both.
TEST(ClipLength, IsTheLastKeyOrEventUnlessGiven) {
    auto clip = std::make_shared<AnimationClip>();
    KeyframeTrack t;
    t.AddKey(0, Vector3(0));
    t.AddKey(0.8f, Vector3(1));
    clip->AddTrack(t);
    EXPECT_FLOAT_EQ(clip->length(), 0.8f);
    clip->AddEvent(Event(1.25f, "Mark"));
    EXPECT_FLOAT_EQ(clip->length(), 1.25f);
    clip->SetLength(2);
    EXPECT_FLOAT_EQ(clip->length(), 2);
}

// B and C share the time 0.5, so this also requires events with equal times to stay in the order
// they were added, while A moves ahead of both.
TEST(ClipEvents, AreKeptInTimeOrder) {
    AnimationClip clip;
    clip.AddEvent(Event(0.5f, "B"));
    clip.AddEvent(Event(0.1f, "A"));
    clip.AddEvent(Event(0.5f, "C"));
    ASSERT_EQ(clip.events().size(), 3u);
    EXPECT_EQ(clip.events()[0].operation, "A");
    EXPECT_EQ(clip.events()[1].operation, "B");
    EXPECT_EQ(clip.events()[2].operation, "C");
}

// ---- clip files -------------------------------------------------------------------------------

class ClipFiles : public animtest::AnimWorld {
protected:
    // As a member of the derived fixture this is constructed after the base's world and destroyed
    // before it, which is the order AssetDir asks for. It also exists before SetUp runs the first
    // frame.
    animtest::AssetDir assets{"clips"};
};

TEST_F(ClipFiles, AClipFileIsReadWithEveryPart) {
    // The rotation track uses both accepted value forms, three angles in degrees and an x, y, z, w
    // object. The first track gives no interpolation, so it also covers the default.
    assets.Write("anims/bolt.json", R"({
      "name": "Bolt", "wrapMode": "PingPong", "length": 2,
      "tracks": [
        {"path": "Handle", "property": "localPosition",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, -1]}]},
        {"property": "localRotation", "interpolation": "step",
         "keys": [{"time": 0, "value": [0, 90, 0]}, {"time": 1, "value": {"x": 0, "y": 0, "z": 0, "w": 1}}]},
        {"path": "Handle", "property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]}],
      "events": [{"time": 0.5, "operation": "EjectShell", "float": 1.5, "int": 3, "string": "brass"}]
    })");
    auto clip = Resources::Load<AnimationClip>("anims/bolt.json");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Bolt");
    EXPECT_EQ(clip->wrapMode(), WrapMode::PingPong);
    EXPECT_FLOAT_EQ(clip->length(), 2);
    ASSERT_EQ(clip->tracks().size(), 3u);
    EXPECT_EQ(clip->tracks()[0].path, "Handle");
    // Halfway between z = 0 and z = -1, which shows that a track without an interpolation field is
    // linear.
    EXPECT_FLOAT_EQ(clip->tracks()[0].SampleVector(0.5f).z, -0.5f);
    EXPECT_EQ(clip->tracks()[1].interpolation, KeyInterpolation::Step);
    // Step holds the first key's 90 degrees right up to time 1. A slerp would be down to about 9
    // degrees at 0.9.
    ExpectSameRotation(clip->tracks()[1].SampleRotation(0.9f), math::Euler(0, 90, 0));
    EXPECT_EQ(clip->tracks()[2].property, AnimatedProperty::LocalScale);
    ASSERT_EQ(clip->events().size(), 1u);
    const AnimationEvent& e = clip->events()[0];
    EXPECT_EQ(e.operation, "EjectShell");
    EXPECT_FLOAT_EQ(e.floatParameter, 1.5f);
    EXPECT_EQ(e.intParameter, 3);
    EXPECT_EQ(e.stringParameter, "brass");
    EXPECT_FALSE(world.log().Contains("bolt.json")) << "a good file logs nothing";
}

// The fallback name is the file name without folder or extension. An empty track list is still a
// valid clip.
TEST_F(ClipFiles, AClipWithoutANameIsNamedAfterItsFile) {
    assets.Write("anims/deer_walk.json", R"({"tracks": []})");
    auto clip = Resources::Load<AnimationClip>("anims/deer_walk.json");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "deer_walk");
}

TEST_F(ClipFiles, PrefabInstancesShareOneClipAsset) {
    assets.Write("anims/idle.json", R"({"name": "Idle", "wrapMode": "Loop", "tracks": [
        {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]})");
    // The clips entry refers to the asset by path, while the clip field selects it by the name
    // stored inside the file, "Idle", not by the file name "idle".
    assets.Write("prefabs/Deer.json", R"({"name": "Deer", "components": [
        {"type": "Animation", "clip": "Idle", "clips": ["anims/idle.json"]}]})");
    auto prefab = Resources::Load<Prefab>("prefabs/Deer.json");
    ASSERT_TRUE(prefab);
    GameObject* a = Instantiate(*prefab);
    GameObject* b = Instantiate(*prefab);
    ASSERT_TRUE(a && b);
    auto* animA = a->GetComponent<Animation>();
    auto* animB = b->GetComponent<Animation>();
    ASSERT_TRUE(animA && animB);
    // This compares the pointers, not the contents: two equal copies would fail.
    EXPECT_EQ(animA->GetClip("Idle"), animB->GetClip("Idle"));
    // Nothing here calls Play, so the clip named in the component's clip field must start by
    // itself.
    EXPECT_TRUE(animA->IsPlaying("Idle"));
    // The clip moves x from 0 to 1 in one unit of time, so x reads back the playback time. Both
    // instances must advance by the full step even though they share the clip.
    world.Step(0.25);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 0.25f);
}

TEST_F(ClipFiles, APrefabOverrideReplacesTheClipList) {
    assets.Write("prefabs/Deer.json", R"({"name": "Deer", "components": [
        {"type": "Animation", "clips": [{"name": "Walk", "tracks": []}, {"name": "Idle", "tracks": []}]}]})");
    // Walk is in both lists but has length 3 only here. Count and length together show that the
    // override's list replaced the prefab's: merging would leave Idle behind, and appending would
    // bring in a second Walk.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"prefab": "prefabs/Deer.json", "overrides":
        {"": {"components": {"Animation": {"clips": [{"name": "Walk", "length": 3, "tracks": []}]}}}}}]})"));
    auto* anim = world.engine().activeScene().FindPath("Deer")->GetComponent<Animation>();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->GetClipCount(), 1);
    EXPECT_FLOAT_EQ(anim->GetClip("Walk")->length(), 3);
    EXPECT_FALSE(world.log().Contains("a second clip"));
}

TEST_F(ClipFiles, AFileThatIsNotJsonIsReportedAndTheSceneStillLoads) {
    // The text stops inside the tracks list, so parsing fails as a whole and no clip results,
    // unlike the faulty fields tested below.
    assets.Write("anims/broken.json", R"({"name": "Broken", "tracks": [)");
    EXPECT_FALSE(Resources::Load<AnimationClip>("anims/broken.json"));
    EXPECT_TRUE(world.log().Contains("anims/broken.json: not valid JSON"));
    // The scene names a file that was never written, followed by a good inline clip. Only the
    // failed entry may be dropped, which leaves a count of 1.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"name": "Rig", "components": [
        {"type": "Animation", "clips": ["anims/missing.json", {"name": "Ok", "tracks": []}]}]}]})"));
    EXPECT_TRUE(world.log().Contains(
        "test.json: Rig: Animation.clips[0]: cannot load asset \"anims/missing.json\""));
    auto* anim = world.engine().activeScene().FindPath("Rig")->GetComponent<Animation>();
    EXPECT_EQ(anim->GetClipCount(), 1);
}

// Each malformed part names the file, the clip and the field, and the rest of the clip loads.
struct BadClipCase {
    const char* part;     // replaces @ in the clip below
    const char* message;  // expected after "anims/bad.json: Bad: "
};

// Uses WithParamInterface because ClipFiles already derives from testing::Test; TestWithParam
// would add a second Test base.
class BadClipFiles : public ClipFiles, public ::testing::WithParamInterface<BadClipCase> {};

TEST_P(BadClipFiles, NameFileClipAndField) {
    const BadClipCase c = GetParam();
    // Each part brings its own trailing comma, so the text stays valid JSON after the replacement
    // and only the intended fault is left. The length of 2 is what puts the event at time 3 past
    // the end.
    std::string text = R"({"name": "Bad", "length": 2, @
      "tracks": [{"path": "Good", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})";
    text.replace(text.find('@'), 1, c.part);
    assets.Write("anims/bad.json", text);
    auto clip = Resources::Load<AnimationClip>("anims/bad.json");
    ASSERT_TRUE(clip) << "a faulty part does not lose the clip";
    EXPECT_TRUE(world.log().Contains(std::string("anims/bad.json: Bad: ") + c.message))
        << "expected: " << c.message;
    // Searches by path rather than by index, so the check does not depend on where the good track
    // ends up.
    bool goodTrack = false;
    for (const auto& t : clip->tracks()) goodTrack = goodTrack || t.path == "Good";
    EXPECT_TRUE(goodTrack);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, BadClipFiles,
    ::testing::Values(
        BadClipCase{R"("wrapMode": "Forever",)", "wrapMode: unknown value \"Forever\""},
        BadClipCase{R"("loop": true,)", "loop: unknown field"},
        BadClipCase{R"("events": [{"time": 0.5}],)", "events[0].operation: missing"},
        BadClipCase{R"("events": [{"time": 1, "operation": "A"}, {"time": 3, "operation": "B"}],)",
                    "events[1].time: is past the clip's length"},
        BadClipCase{R"("events": [{"time": "soon", "operation": "A"}],)",
                    "events[0].time: expected a number"},
        BadClipCase{R"("events": [{"time": 0, "operation": "A", "float": "x"}],)",
                    "events[0].float: expected a number"}));

// Faults inside a track skip that key or that track.
struct BadTrackCase {
    const char* track;
    const char* message;  // after "anims/bad.json: Bad: tracks[0]."
};

class BadTracks : public ClipFiles, public ::testing::WithParamInterface<BadTrackCase> {};

TEST_P(BadTracks, NameTheTrackAndTheKey) {
    const BadTrackCase c = GetParam();
    // The faulty track goes first, so its messages carry index 0, and the good track after it
    // proves that reading continued.
    assets.Write("anims/bad.json", std::string(R"({"name": "Bad", "tracks": [)") + c.track +
                                       R"(, {"path": "Good", "property": "localPosition",
                                          "keys": [{"time": 0, "value": [1, 2, 3]}]}]})");
    auto clip = Resources::Load<AnimationClip>("anims/bad.json");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(world.log().Contains(std::string("anims/bad.json: Bad: tracks[0].") + c.message))
        << "expected: " << c.message;
    // The faulty track may be dropped or kept with fewer keys, so the track count is not fixed,
    // but the good one is last either way.
    EXPECT_EQ(clip->tracks().back().path, "Good");
}

// Key indices in the messages count positions in the JSON list, so a fault in the second key is
// reported as keys[1]. The rotation message names two value forms because rotations accept both.
INSTANTIATE_TEST_SUITE_P(
    Parts, BadTracks,
    ::testing::Values(
        BadTrackCase{R"({"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]})",
                     "property: unknown value \"position\""},
        BadTrackCase{R"({"keys": [{"time": 0, "value": [0, 0, 0]}]})", "property: missing"},
        BadTrackCase{R"({"property": "localPosition"})", "keys: expected a list of keys"},
        BadTrackCase{R"({"property": "localPosition", "keys": [
                        {"time": 0, "value": [0, 0, 0]}, {"time": "late", "value": [1, 1, 1]}]})",
                     "keys[1].time: expected a number"},
        BadTrackCase{R"({"property": "localPosition", "keys": [
                        {"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 1, 1]}]})",
                     "keys[1].time: key times must not decrease"},
        BadTrackCase{R"({"property": "localPosition", "keys": [{"time": 0, "value": [1, 1]}]})",
                     "keys[0].value: expected [x, y, z]"},
        BadTrackCase{R"({"property": "localRotation", "keys": [{"time": 0, "value": "up"}]})",
                     "keys[0].value: expected [x, y, z] in degrees or {x, y, z, w}"},
        BadTrackCase{R"({"property": "localPosition", "keys": [{"time": 0}]})",
                     "keys[0].value: missing"}));

TEST_F(ClipFiles, ErrorsInAnInlineClipNameTheSceneFileObjectAndField) {
    // The second clip has no name and, being inline, no file name to fall back on, so the name is
    // required here. The first has one bad key, which must not cost the whole clip.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"name": "Rifle", "children": [
        {"name": "Model", "components": [{"type": "Animation", "clips": [
          {"name": "Fire", "tracks": [{"property": "localPosition",
             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": "x", "value": [0, 0, 1]}]}]},
          {"tracks": []}]}]}]}]})"));
    // The prefix is the scene's file name, then the object's path from the root, then the field
    // path down to the key.
    EXPECT_TRUE(world.log().Contains(
        "test.json: Rifle/Model: Animation.clips[0].tracks[0].keys[1].time: expected a number"));
    EXPECT_TRUE(
        world.log().Contains("test.json: Rifle/Model: Animation.clips[1].name: a clip "
                             "needs a name"));
    auto* anim = world.engine().activeScene().FindPath("Rifle/Model")->GetComponent<Animation>();
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->GetClip("Fire"));
}

}  // namespace
