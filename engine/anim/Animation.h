#pragma once
// Plays named transform clips on its object and the objects below it. In a scene or prefab:
//   {"type": "Animation", "clip": "Idle", "playAutomatically": true, "updateMode": "Normal",
//    "clips": ["anims/deer_walk.json", {"name": "Idle", "wrapMode": "Loop", "tracks": [...]}]}
// "clip" names the default clip; "updateMode" "UnscaledTime" follows real time.
//
// The pose is evaluated in LateUpdate, after every Update and routine of the frame, and the
// frame's animation events are sent once the pose is written. A state started during a frame
// is first shown advanced by that frame's delta.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Component.h"

namespace engine {

class Animation final : public Component {
public:
    // Plays the clip at full weight and stops every other clip. A clip already playing goes on
    // from where it is. False, with a warning, when there is no such clip.
    bool Play();  // the default clip
    bool Play(std::string_view name);
    // Fades the clip in and every other playing clip out over `fadeLength` seconds; the ones
    // faded out stop. A clip already playing keeps its time.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Plays the clip from its start once every clip playing now has stopped; at once when
    // nothing plays. Play, CrossFade and Stop drop the queue.
    AnimationState* PlayQueued(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    AnimationState* operator[](std::string_view name) { return GetState(name); }
    AnimationState* GetState(std::string_view name);
    // Adds a clip as a state named `name` (the clip's own name when empty); a state of that
    // name takes the new clip.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    // Replaces every clip (what a scene file's "clips" does, so a prefab override replaces the
    // list rather than adding to it).
    void SetClips(std::vector<std::shared_ptr<AnimationClip>> clips);
    std::shared_ptr<AnimationClip> GetClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    std::shared_ptr<AnimationClip> clip();  // the default clip, or null
    void SetClip(std::shared_ptr<AnimationClip> clip);
    void SetDefaultClip(std::string name) { defaultClip_ = std::move(name); }
    // The default clip starts when the component is first enabled.
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
    AnimationUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimationUpdateMode mode) { updateMode_ = mode; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    AnimationState* FindOrWarn(std::string_view name);
    void AdvanceState(AnimationState& state, float dt, std::vector<AnimationState*>& ended);
    void StartQueued();

    std::vector<std::unique_ptr<AnimationState>> states_;  // stable addresses for callers
    std::deque<AnimationState*> queue_;
    std::string defaultClip_;
    bool playAutomatically_ = true;
    bool autoPlayed_ = false;
    bool bound_ = false;
    AnimationUpdateMode updateMode_ = AnimationUpdateMode::Normal;
    PoseMixer mixer_;
    std::vector<const AnimationEvent*> passed_;
    PendingEvents events_;
};

}  // namespace engine
