#pragma once
// A state machine for Animator, from data (a controller file or an inline object):
//   {"name": "Rifle",
//    "parameters": [{"name": "Bolt", "type": "Trigger"}, {"name": "Speed", "type": "Float",
//                    "default": 0}, {"name": "Aiming", "type": "Bool"}, {"name": "Mode",
//                    "type": "Int"}],
//    "defaultState": "Idle",                       // the first state when absent
//    "states": [
//      {"name": "Idle", "clip": "anims/rifle_idle.json", "speed": 1,
//       "transitions": [{"to": "Bolt", "conditions": [{"parameter": "Bolt"}], "duration": 0.1}]},
//      {"name": "Bolt", "clip": {...inline clip...},
//       "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.2}]}],
//    "anyState": [{"to": "Hit", "conditions": [{"parameter": "Speed", "mode": "Greater",
//                                               "threshold": 2}], "canTransitionToSelf": false}]}
// Condition modes: If / IfNot (bools; triggers take If, the default), Greater / Less (floats
// and ints), Equals / NotEqual (ints). "exitTime" is in normalised time of the source state;
// "duration" in seconds. A transition needs a condition or an exit time. An inline clip without
// a name takes its state's.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = 0;  // index into the controller's states
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = false;  // for transitions from any state
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    int fullPathHash = 0;  // of "Base Layer.<name>"
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    std::vector<AnimatorTransition> transitions;

    // A state without a clip, or with a clip of no length, lasts one second.
    float length() const { return clip && clip->length() > 0 ? clip->length() : 1.0f; }
    // Clips that do not loop hold their last frame while the state lasts.
    WrapMode wrap() const;
    bool loops() const;
};

class AnimatorController final : public Asset {
public:
    // Faulty parts are reported through `ctx` and skipped; null when no state machine is left.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, LoadContext& ctx);
    static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }
    int FindState(int hash) const;  // -1 when absent; the short or the full name's hash
    int FindParameter(int hash) const;

private:
    friend class ControllerReader;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    int defaultState_ = 0;
};

}  // namespace engine
