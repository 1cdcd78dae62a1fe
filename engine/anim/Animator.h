#pragma once
// Runs an AnimatorController on its object and the objects below it. In a scene or prefab:
//   {"type": "Animator", "controller": "anims/rifle.controller.json" | {...inline...},
//    "speed": 1, "updateMode": "Normal" | "UnscaledTime"}
// One layer. Like Animation it evaluates in LateUpdate and sends the frame's animation events
// once the pose is written. Each frame: the playing state (and the one being blended in)
// advance, then, when no blend is under way, the transitions from any state and then those of
// the playing state are tried in order; the first that holds starts and consumes its triggers.
// A trigger nothing consumes stays set. During a blend both states' clips send their events.
// Disabling the component holds the pose and the state; enabling it goes on from there.
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    float normalizedTime = 0;  // whole loops in the integer part
    float length = 0;          // seconds
    float speed = 1;
    bool loop = false;

    // The state's name, or its "Base Layer.<name>" path.
    bool IsName(std::string_view name) const;
};

class Animator final : public Component {
public:
    // CRC-32 of the name: the same id in every run and on every platform.
    static int StringToHash(std::string_view name);

    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;

    // Jumps to the state at once, ending a blend. Without a time a state already playing goes
    // on; with one it starts at that normalised time.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);

    // There is one layer; the layer argument is accepted and ignored.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimationUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimationUpdateMode mode) { updateMode_ = mode; }
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    // Resets the parameters and enters the default state.
    void SetController(std::shared_ptr<AnimatorController> controller);

    void Awake() override;
    void LateUpdate() override;

private:
    struct Playback {
        int state = -1;
        double time = 0;    // seconds, unwrapped
        bool fresh = true;  // not moved since it was entered
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;  // bools and triggers
    };

    Value* Parameter(int id, AnimatorParameterType type, std::string_view label);
    const Value* Parameter(int id, AnimatorParameterType type, std::string_view label) const;
    const AnimatorState& StateOf(const Playback& p) const { return controller_->states()[p.state]; }
    void Enter(int stateHash, std::string_view label, float normalizedTime);
    double NormalizedTime(const Playback& p) const;
    void Advance(Playback& p, float dt);
    void TryTransitions(double before, double after);
    bool Passes(const AnimatorTransition& t, double before, double after) const;
    bool Holds(const AnimatorCondition& c) const;
    void Begin(const AnimatorTransition& t);
    void WritePose();
    void BindClips();

    std::shared_ptr<AnimatorController> controller_;
    std::vector<Value> values_;
    Playback current_;
    Playback next_;  // the state being blended in, when state >= 0
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    float speed_ = 1;
    AnimationUpdateMode updateMode_ = AnimationUpdateMode::Normal;
    bool bound_ = false;
    PoseMixer mixer_;
    std::vector<const AnimationEvent*> passed_;
    PendingEvents events_;
};

}  // namespace engine
