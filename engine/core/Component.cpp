/*
 * Runs the component's side of the enable cycle and forwards its routines and delayed calls to the
 * current engine, so those need a running engine. RunEnable and RunDisable are a matched pair
 * guarded by enabledCalled_, which keeps OnEnable and OnDisable strictly alternating whoever asks.
 * Delayed calls are stored by name and come back through CallOperation, which looks the name up in
 * the type registry.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    // Until Engine::Activate has set awoken_, this is false even for an enabled component on an
    // active object.
    return enabled_ && !destroying_ && gameObject_->activeInHierarchy() && awoken_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is stored even when no callback can run now; Engine::Activate reads it when the
    // object becomes active.
    if (!awoken_ || destroying_ || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        RunEnable();
    else
        RunDisable();
}

void Component::RunEnable() {
    if (enabledCalled_) return;
    // Set before OnEnable, so a ListenWhileEnabled call made inside it connects at once.
    enabledCalled_ = true;
    ConnectListeners();
    OnEnable();
}

void Component::RunDisable() {
    if (!enabledCalled_) return;
    enabledCalled_ = false;
    // Listeners go first, so events raised by OnDisable no longer reach this component's own
    // handlers.
    DisconnectListeners();
    OnDisable();
}

void Component::ConnectListeners() {
    // By index: a handler subscribed from OnEnable code may grow the list.
    for (size_t i = 0; i < listeners_.size() && !destroying_; ++i)
        if (!listeners_[i].subscription) listeners_[i].subscription = listeners_[i].connect();
}

void Component::DisconnectListeners() {
    for (Listener& l : listeners_) l.subscription.Reset();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroying_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine not started: \"" + gameObject_->name() + "\" is inactive");
        return {};
    }
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    Engine::Current().routines().Stop(handle);
}
void Component::StopAllRoutines() {
    Engine::Current().routines().StopAll(*this);
}

void Component::Invoke(std::string_view operation, float delay) {
    // The negative rate marks a single call: RunInvokes repeats an entry just when its rate is
    // above zero.
    Engine::Current().ScheduleInvoke(*this, std::string(operation), delay, -1.0f);
}

void Component::InvokeRepeating(std::string_view operation, float delay, float repeatRate) {
    Engine::Current().ScheduleInvoke(*this, std::string(operation), delay, repeatRate);
}

void Component::CancelInvoke() {
    Engine::Current().CancelInvokes(*this, {});
}

void Component::CancelInvoke(std::string_view operation) {
    // An empty name means every call to Engine::CancelInvokes, so it is ignored here and left to
    // the overload without arguments.
    if (!operation.empty()) Engine::Current().CancelInvokes(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    return Engine::Current().HasInvoke(*this, operation);
}

const TypeInfo* Component::typeInfo() const {
    return TypeRegistry::Find(typeid(*this));
}

bool Component::CallOperation(std::string_view operation) {
    const TypeInfo* info = typeInfo();
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    if (!op) {
        Log::Error("Operation \"" + std::string(operation) + "\" not found on " +
                   (info ? info->name : std::string("an unregistered component")) + " of \"" +
                   gameObject_->name() + "\"");
        return false;
    }
    // The operation exists but takes an argument, which a call by name alone cannot supply.
    if (!op->call) {
        Log::Error("Operation \"" + std::string(operation) + "\" of " + info->name +
                   " needs an argument");
        return false;
    }
    op->call(*this);
    return true;
}

}  // namespace engine
