#pragma once
// Delivery of animation events to the animated object's components. An event calls the
// operation of its name on every component that has one: an operation registered here, taking
// the event's float, int or string parameter, or else a plain registered operation.
//
// Parameter-taking operations are declared beside the component's other registrations:
//   LONGSHOT_REGISTER_TYPE(Deer) {
//       type.Base<Component>();
//       type.Operation("Snort", &Deer::Snort);            // void Snort()
//       AddEventOperation(type, "Footstep", &Deer::Footstep);  // void Footstep(float volume)
//   }
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;

namespace detail {
// Calls the operation on the component if the component is of the receiver's type.
using EventReceiver = std::function<bool(Component&, const AnimationEvent&)>;
void AddEventReceiver(std::string operation, EventReceiver receiver);
}  // namespace detail

template <class T, class P>
void AddEventOperation(TypeBuilder<T>&, std::string name, void (T::*fn)(P)) {
    using Parameter = std::remove_cvref_t<P>;
    static_assert(std::is_same_v<Parameter, float> || std::is_same_v<Parameter, int> ||
                      std::is_same_v<Parameter, std::string>,
                  "an animation event passes a float, an int or a string");
    detail::AddEventReceiver(std::move(name), [fn](Component& c, const AnimationEvent& e) {
        T* target = dynamic_cast<T*>(&c);
        if (!target) return false;
        if constexpr (std::is_same_v<Parameter, float>)
            (target->*fn)(e.floatParameter);
        else if constexpr (std::is_same_v<Parameter, int>)
            (target->*fn)(e.intParameter);
        else
            (target->*fn)(e.stringParameter);
        return true;
    });
}

// Calls the event on each component of `object` and returns how many took it; logs a warning
// naming the operation, the clip and the object when none did.
int SendAnimationEvent(GameObject& object, const AnimationEvent& event, const AnimationClip& clip);

// The events a component's clips passed during a frame, sent once the pose is written.
class PendingEvents {
public:
    void Add(const std::shared_ptr<AnimationClip>& clip,
             const std::vector<const AnimationEvent*>& events);
    // Sends them to the owner's object in order; an event that disables the owner or
    // deactivates its object ends the sending.
    void Send(Component& owner);

private:
    struct Pending {
        std::shared_ptr<const AnimationClip> clip;  // keeps the event alive while it is sent
        const AnimationEvent* event;
    };
    std::vector<Pending> pending_;
};

}  // namespace engine
