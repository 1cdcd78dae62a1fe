#pragma once
// Time keeping shared by Animation and Animator. A playing clip keeps an unwrapped time: seconds
// since it started, times its speed, running past its length; the wrap mode maps it to the
// point of the clip that is shown.
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Which clock an animation component follows: game time (stops with time scale 0) or real time
// (menus and the slow-motion camera keep moving while the game is frozen).
enum class AnimationUpdateMode { Normal, UnscaledTime };

float AnimationDeltaTime(AnimationUpdateMode mode);

// The point of the clip shown at unwrapped time `time`.
float ClipLocalTime(WrapMode wrap, float length, double time);

// Moves a clip's unwrapped time from `from` to `to`, appending the events passed in the order
// they are passed. Forward, an event fires in the step with from <= its time < to, once for each
// loop or swing of a ping-pong; where loops meet, the end's events fire before the start's. A
// clip that does not loop fires the events at its end in the step that reaches the end and none
// after that. Backward (negative speed) mirrors this. `fresh` says the clip has not moved since
// it started or jumped, so no loop lies behind `from`. Returns true when a clip that does not
// loop is at its end.
bool AdvanceClip(const AnimationClip& clip, WrapMode wrap, double from, double to, bool fresh,
                 std::vector<const AnimationEvent*>& passed);

}  // namespace engine

LONGSHOT_ENUM_NAMES(engine::AnimationUpdateMode, {"Normal", engine::AnimationUpdateMode::Normal},
                    {"UnscaledTime", engine::AnimationUpdateMode::UnscaledTime});
