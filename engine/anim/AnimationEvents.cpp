/*
 * Dispatches animation events by operation name. AddEventReceiver fills one process-wide list, and
 * SendAnimationEvent offers an event to a snapshot of the object's components, trying that list
 * before a component's plain operations. PendingEvents queues events together with their clip and
 * later passes them to SendAnimationEvent one by one.
 */
#include "engine/anim/AnimationEvents.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Built on first use and never deleted, so registrations can run during static initialisation in
// whatever order.
std::vector<std::pair<std::string, detail::EventReceiver>>& Receivers() {
    static auto* receivers = new std::vector<std::pair<std::string, detail::EventReceiver>>;
    return *receivers;
}

// A receiver returns false for a component of another type, so the search goes on to later entries
// of the same name.
bool CallWithParameter(Component& c, const AnimationEvent& e) {
    for (const auto& [name, receiver] : Receivers())
        if (name == e.operation && receiver(c, e)) return true;
    return false;
}

bool CallPlain(Component& c, const std::string& operation) {
    const TypeInfo* info = c.typeInfo();
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    if (!op) return false;
    op->call(c);
    return true;
}

}  // namespace

void detail::AddEventReceiver(std::string operation, EventReceiver receiver) {
    Receivers().emplace_back(std::move(operation), std::move(receiver));
}

int SendAnimationEvent(GameObject& object, const AnimationEvent& event, const AnimationClip& clip) {
    // Receivers may add or destroy components: walk a snapshot.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    int received = 0;
    for (const auto& ref : targets) {
        Component* c = ref.get();
        if (!c || c->IsDestroying()) continue;
        if (CallWithParameter(*c, event) || CallPlain(*c, event.operation)) ++received;
    }
    if (received == 0)
        Log::Warning("Animation event \"" + event.operation + "\" of clip \"" + clip.name() +
                     "\" has no receiver on \"" + object.name() + "\"");
    return received;
}

void PendingEvents::Add(const std::shared_ptr<AnimationClip>& clip,
                        const std::vector<const AnimationEvent*>& events) {
    for (const AnimationEvent* e : events) pending_.push_back({clip, e});
}

void PendingEvents::Send(Component& owner) {
    // Emptying the queue first lets a receiver queue more events without disturbing this loop;
    // those wait for the next Send. Events left after the break are dropped.
    const std::vector<Pending> sending = std::move(pending_);
    pending_.clear();
    for (const Pending& p : sending) {
        if (!owner.isActiveAndEnabled()) break;
        SendAnimationEvent(owner.gameObject(), *p.event, *p.clip);
    }
}

}  // namespace engine
