/*
 * Tests how an Animation plays, wraps, cross-fades and queues clips, and how it starts from scene
 * data. The fixture hangs Body below the rig that carries the Animation. TimeClip makes x equal to
 * the clip time shown and HoldClip keeps x at a fixed value, so a position read after Frames tells
 * which clip was sampled, at what time and with what weight. Frames are 0.25 s long, which lets
 * clips and fades end exactly on a frame.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using animtest::HoldClip;
using animtest::TimeClip;

namespace {

class AnimationPlayback : public animtest::AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        rig = world.Create("Rig");
        body = world.Create("Body");
        body->transform().SetParent(&rig->transform(), false);
        anim = rig->AddComponent<Animation>();
    }
    // Follows only clips made for the path "Body"; clips without a path move the rig, so the two
    // kinds can be told apart by the object that moved.
    float X() const { return body->transform().localPosition().x; }

    GameObject* rig = nullptr;
    GameObject* body = nullptr;
    Animation* anim = nullptr;
};

struct WrapCase {
    WrapMode mode;
    int frames;  // of 0.25 s, on a clip of 1 s
    float shown;
    bool playing;
};

class WrapModes : public AnimationPlayback, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapModes, MapTheTimeOntoTheClip) {
    const WrapCase c = GetParam();
    anim->AddClip(TimeClip("T", 1, c.mode, "Body"));
    ASSERT_TRUE(anim->Play("T"));
    Frames(c.frames);
    EXPECT_FLOAT_EQ(X(), c.shown);
    EXPECT_EQ(anim->IsPlaying("T"), c.playing);
    EXPECT_EQ(anim->isPlaying(), c.playing);
}

// Five frames are 1.25 s: Loop shows 1.25 - 1 = 0.25, and PingPong, on its way back, 2 - 1.25 =
// 0.75. Eight frames land on the seam of a loop, which shows 0 and not 1. Once stops in the very
// frame that reaches the end, while ClampForever shows the same pose but still counts as playing.
INSTANTIATE_TEST_SUITE_P(Modes, WrapModes,
                         ::testing::Values(WrapCase{WrapMode::Once, 2, 0.5f, true},
                                           WrapCase{WrapMode::Once, 4, 1, false},
                                           WrapCase{WrapMode::Once, 5, 1, false},
                                           WrapCase{WrapMode::Loop, 3, 0.75f, true},
                                           WrapCase{WrapMode::Loop, 5, 0.25f, true},
                                           WrapCase{WrapMode::Loop, 8, 0, true},
                                           WrapCase{WrapMode::PingPong, 5, 0.75f, true},
                                           WrapCase{WrapMode::PingPong, 9, 0.25f, true},
                                           WrapCase{WrapMode::ClampForever, 7, 1, true}));

TEST_F(AnimationPlayback, AClipThatPlayedOnceIsRewoundAndPlaysAgainFromItsStart) {
    anim->AddClip(TimeClip("T", 1, WrapMode::Once, "Body"));
    anim->Play("T");
    Frames(4);
    // The rewind comes with the end of the clip, not with the next Play, though the pose of the
    // last frame stays.
    EXPECT_FLOAT_EQ((*anim)["T"]->time(), 0);
    anim->Play("T");
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.25f);
}

TEST_F(AnimationPlayback, PlayingAPlayingClipKeepsItsTimeAndStopsTheOthers) {
    anim->AddClip(TimeClip("Walk", 2, WrapMode::Loop, "Body"));
    anim->AddClip(HoldClip("Idle", 5));
    anim->Play("Idle");
    // Replaces Idle before a frame has run, so Idle never gets to write its 5 to the rig. The
    // later Play of the running Walk returns true without a restart: x goes on from 0.5 to 0.75,
    // where a restart would give 0.25.
    anim->Play("Walk");
    Frames(2);
    EXPECT_TRUE(anim->Play("Walk"));
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.75f);
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(rig->transform().localPosition().x, 0) << "a stopped clip writes nothing";
}

TEST_F(AnimationPlayback, AnUnknownClipIsRefusedWithAWarning) {
    anim->AddClip(HoldClip("Idle", 1));
    EXPECT_FALSE(anim->Play("Gallop"));
    EXPECT_TRUE(world.log().Contains("Animation on \"Rig\" has no clip \"Gallop\""));
    EXPECT_EQ(anim->operator[]("Gallop"), nullptr);
    // CrossFade returns nothing, so its refusal shows only in that nothing is playing afterwards.
    anim->CrossFade("Gallop");
    EXPECT_FALSE(anim->PlayQueued("Gallop"));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationPlayback, StateSpeedAndTimeDriveTheClip) {
    anim->AddClip(TimeClip("T", 4, WrapMode::Once, "Body"));
    anim->Play("T");
    AnimationState* state = (*anim)["T"];
    ASSERT_TRUE(state);
    // Two frames at speed 2 cover 1 s of the 4 s clip, a normalized time of 0.25. Setting 0.75
    // then moves the clip to 3 s, and one frame at speed 1 gives 3.25.
    state->SetSpeed(2);
    Frames(2);
    EXPECT_FLOAT_EQ(state->time(), 1);
    EXPECT_FLOAT_EQ(state->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(X(), 1);
    state->SetNormalizedTime(0.75f);
    state->SetSpeed(1);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 3.25f);
}

TEST_F(AnimationPlayback, StopKeepsThePoseAndRewinds) {
    anim->AddClip(TimeClip("T", 2, WrapMode::Loop, "Body"));
    anim->Play("T");
    Frames(3);
    anim->Stop();
    Frames(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(X(), 0.75f);
    EXPECT_FLOAT_EQ((*anim)["T"]->time(), 0);
}

TEST_F(AnimationPlayback, ADisabledAnimationHoldsItsPose) {
    anim->AddClip(TimeClip("T", 2, WrapMode::Loop, "Body"));
    anim->Play("T");
    Frames(1);
    anim->SetEnabled(false);
    // Time spent disabled is not caught up: the clip goes on from 0.25 to 0.5.
    Frames(3);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    anim->SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.5f);
}

// ---- cross-fades ------------------------------------------------------------------------------

TEST_F(AnimationPlayback, CrossFadeMovesTheWeightsLinearlyOverTheFade) {
    anim->AddClip(HoldClip("A", 0));
    anim->AddClip(HoldClip("B", 4));
    anim->Play("A");
    Frames(1);
    anim->CrossFade("B", 1.0f);
    // A fade of 1 s gains a quarter each frame. With A holding 0 and B holding 4, the blended x is
    // 4 * b.
    const float expectedB[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float b : expectedB) {
        Frames(1);
        EXPECT_FLOAT_EQ((*anim)["B"]->weight(), b);
        EXPECT_FLOAT_EQ(rig->transform().localPosition().x, 4 * b) << "pose blends by weight";
        // The last step has already stopped A, so its weight is checked only while the fade runs.
        if (b < 1) {
            EXPECT_FLOAT_EQ((*anim)["A"]->weight(), 1 - b);
        }
    }
    EXPECT_FALSE(anim->IsPlaying("A")) << "the clip faded out stops";
    EXPECT_TRUE(anim->IsPlaying("B"));
}

TEST_F(AnimationPlayback, AskingForTheSameCrossFadeEveryFrameDoesNotSlowIt) {
    anim->AddClip(HoldClip("Idle", 0));
    anim->AddClip(HoldClip("Walk", 1));
    anim->Play("Idle");
    // The fade of 0.5 s needs two frames. If each call began a new 0.5 s fade from the weight
    // reached so far, Walk would go 0.5, 0.75, 0.875 and not arrive at 1 within the three frames.
    for (int i = 0; i < 3; ++i) {
        anim->CrossFade("Walk", 0.5f);
        Frames(1);
    }
    EXPECT_FLOAT_EQ((*anim)["Walk"]->weight(), 1);
    EXPECT_FALSE(anim->IsPlaying("Idle"));
}

TEST_F(AnimationPlayback, CrossFadingInFromRestBlendsWithTheRestPose) {
    // Has to come before AddClip, which takes the pose it finds as the rest pose. That pose fills
    // the weight no clip claims: a quarter into the fade, x is 7.5 + 0.5 = 8.
    rig->transform().SetLocalPosition(Vector3(10, 0, 0));
    anim->AddClip(HoldClip("Crouch", 2));  // bound now: the rest x is 10
    anim->CrossFade("Crouch", 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(rig->transform().localPosition().x, 10 * 0.75f + 2 * 0.25f);
    Frames(3);
    EXPECT_FLOAT_EQ(rig->transform().localPosition().x, 2);
}

TEST_F(AnimationPlayback, CrossFadeKeepsTheTimeOfAClipAlreadyPlaying) {
    anim->AddClip(TimeClip("Walk", 4, WrapMode::Loop, "Body"));
    anim->AddClip(HoldClip("Idle", 0));
    anim->Play("Walk");
    Frames(2);
    // Fading to the clip that already plays does not rewind it, so its time goes on from 0.5 to
    // 0.75.
    anim->CrossFade("Walk", 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ((*anim)["Walk"]->time(), 0.75f);
}

// ---- queue ------------------------------------------------------------------------------------

TEST_F(AnimationPlayback, AQueuedClipStartsWhenTheCurrentOneEnds) {
    anim->AddClip(TimeClip("Attack", 0.5f, WrapMode::Once, "Body"));
    anim->AddClip(TimeClip("Idle", 4, WrapMode::Loop, "Body"));
    anim->Play("Attack");
    anim->PlayQueued("Idle");
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("Attack"));
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    Frames(1);  // Attack reaches its end and shows its last frame
    EXPECT_FALSE(anim->IsPlaying("Attack"));
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    // In the frame of the change Idle counts as playing but has not been sampled: its time is 0
    // and Body still shows the end of Attack. Idle moves from the next frame on.
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FLOAT_EQ((*anim)["Idle"]->time(), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.25f);
}

TEST_F(AnimationPlayback, QueuedClipsPlayInTurnAndStartAtOnceWhenNothingPlays) {
    anim->AddClip(TimeClip("A", 0.25f, WrapMode::Once, "Body"));
    anim->AddClip(TimeClip("B", 0.25f, WrapMode::Once, "Body"));
    anim->PlayQueued("A");
    EXPECT_TRUE(anim->IsPlaying("A"));
    anim->PlayQueued("B");
    // A clip may be queued again while it is playing. Each clip lasts exactly one frame, so A, B
    // and A take one frame each and the third leaves nothing playing.
    anim->PlayQueued("A");
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("B"));
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("A"));
    Frames(1);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationPlayback, PlayDropsTheQueue) {
    anim->AddClip(TimeClip("A", 0.25f, WrapMode::Once, "Body"));
    anim->AddClip(HoldClip("B", 1));
    anim->Play("A");
    anim->PlayQueued("B");
    // A is already playing and keeps its time, yet the call still empties the queue. Otherwise B,
    // which was queued behind A, would start when A ends after one frame.
    anim->Play("A");
    Frames(3);
    EXPECT_FALSE(anim->isPlaying());
}

// ---- clocks -----------------------------------------------------------------------------------

TEST_F(AnimationPlayback, UnscaledTimeKeepsMovingWhileTheGameIsFrozen) {
    GameObject* menu = world.Create("Menu");
    auto* menuAnim = menu->AddComponent<Animation>();
    menuAnim->SetUpdateMode(AnimationUpdateMode::UnscaledTime);
    menuAnim->AddClip(TimeClip("Pulse", 4, WrapMode::Loop));
    menuAnim->Play("Pulse");
    anim->AddClip(TimeClip("T", 4, WrapMode::Loop, "Body"));
    anim->Play("T");
    // Scale 0 stops the scaled clip while the menu gains 0.5 in two frames. At scale 0.5 the
    // scaled clip gets 0.125 per frame, 0.25 in all, and the menu goes on at full speed to 1.
    Time::SetTimeScale(0);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FLOAT_EQ(menu->transform().localPosition().x, 0.5f);
    Time::SetTimeScale(0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    EXPECT_FLOAT_EQ(menu->transform().localPosition().x, 1.0f);
}

// ---- authoring --------------------------------------------------------------------------------

TEST_F(AnimationPlayback, TheDefaultClipPlaysAutomaticallyWhenAuthoredSo) {
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
      {"name": "Auto", "components": [{"type": "Animation", "clip": "Idle", "clips": [
         {"name": "Idle", "wrapMode": "Loop", "tracks": [{"property": "localPosition",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]}]}]},
      {"name": "Manual", "components": [{"type": "Animation", "clip": "Idle",
         "playAutomatically": false, "clips": [{"name": "Idle", "tracks": []}]}]},
      {"name": "Typo", "components": [{"type": "Animation", "clip": "Idel",
         "clips": [{"name": "Idle", "tracks": []}]}]}]})"));
    Scene& scene = world.engine().activeScene();
    // Checked before a frame has run: loading the scene is enough to start the default clip.
    EXPECT_TRUE(scene.FindPath("Auto")->GetComponent<Animation>()->IsPlaying("Idle"));
    EXPECT_FALSE(scene.FindPath("Manual")->GetComponent<Animation>()->isPlaying());
    EXPECT_TRUE(world.log().Contains(
        "Animation on \"Typo\": default clip \"Idel\" is not among its clips"));
    Frames(1);
    EXPECT_FLOAT_EQ(scene.FindPath("Auto")->transform().localPosition().x, 0.25f);
}

TEST_F(AnimationPlayback, AMissingTargetIsLoggedOnceWithClipAndPathAndTheRestAnimates) {
    auto clip = TimeClip("Gait", 1, WrapMode::Loop, "Body");
    KeyframeTrack ghost;
    ghost.path = "Ghost/Leg";
    ghost.AddKey(0, Vector3(5));
    clip->AddTrack(ghost);
    anim->AddClip(clip);
    anim->Play("Gait");
    // Three frames would write the message three times if the lookup were repeated and logged on
    // each of them.
    Frames(3);
    EXPECT_EQ(
        world.log().Count("Animation clip \"Gait\": no object at path \"Ghost/Leg\" below \"Rig\""),
        1);
    EXPECT_FLOAT_EQ(X(), 0.75f);
}

TEST_F(AnimationPlayback, AnAnimatedObjectDestroyedMidPlayIsSkipped) {
    anim->AddClip(TimeClip("T", 1, WrapMode::Loop, "Body"));
    anim->Play("T");
    Frames(1);
    // Destroys the target, not the rig with the Animation, so the clip goes on with nothing to
    // write to. X() must not be called from here on, as it reads through body.
    Destroy(body);
    Frames(2);
    EXPECT_TRUE(anim->isPlaying());
}

}  // namespace
