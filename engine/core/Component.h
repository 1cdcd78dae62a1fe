#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

// Which per-frame steps a component class overrides; the engine calls only those.
enum StepMask : uint8_t {
    kFixedUpdateStep = 1,
    kUpdateStep = 2,
    kLateUpdateStep = 4,
    kAllSteps = 7,
};

// A behaviour on a GameObject. The engine calls the virtual steps in the frame order of
// Engine::Tick; Awake runs when the component first becomes active in a loaded scene.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool IsDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls of a registered operation, in game time.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;

    // Calls a registered operation by name; false (with an error line) when there is none.
    bool CallOperation(std::string_view operation);

    const TypeInfo* typeInfo() const;

    // Subscribes `handler` to `event` from each OnEnable to the next OnDisable, and never after
    // the component's destroy mark. Call it once (Awake); the event may die first.
    template <class T, class... EventArgs, class... HandlerArgs>
    void ListenWhileEnabled(Event<EventArgs...>& event, void (T::*handler)(HandlerArgs...));

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

    // Transform-like components do not take part in the per-frame steps.
    virtual bool TakesFrameSteps() const { return true; }

private:
    friend class GameObject;
    friend class Engine;
    template <class T>
    friend T* InitSteps(T* component);

    struct Listener {
        std::function<Subscription()> connect;
        Subscription subscription;
    };

    // Every OnEnable and OnDisable goes through these, so listeners follow them.
    void RunEnable();
    void RunDisable();
    void ConnectListeners();
    void DisconnectListeners();

    GameObject* gameObject_ = nullptr;
    std::vector<Listener> listeners_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool destroying_ = false;
    bool destroyed_ = false;  // its destroy step has begun: it never runs twice
    bool registered_ = false;
    int routineCount_ = 0;
    uint8_t stepMask_ = kAllSteps;
    std::array<size_t, 4> stepSlots_{};  // indices in the engine's per-step lists
    friend class RoutineScheduler;
};

template <class T, class... EventArgs, class... HandlerArgs>
void Component::ListenWhileEnabled(Event<EventArgs...>& event, void (T::*handler)(HandlerArgs...)) {
    static_assert(std::is_base_of_v<Component, T>);
    T* self = static_cast<T*>(this);
    std::weak_ptr<EventLink> link = event.Link();
    Listener& listener = listeners_.emplace_back();
    listener.connect = [link, self, handler]() -> Subscription {
        const std::shared_ptr<EventLink> alive = link.lock();
        if (!alive || !alive->event) return {};
        auto& target = static_cast<Event<EventArgs...>&>(*alive->event);
        return target.Subscribe([self, handler](EventArgs... args) { (self->*handler)(args...); });
    };
    if (enabledCalled_ && !destroying_) listener.subscription = listener.connect();
}

template <class T>
constexpr uint8_t StepMaskOf() {
    using Step = void (Component::*)();
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Step>) mask |= kFixedUpdateStep;
    if constexpr (!std::is_same_v<decltype(&T::Update), Step>) mask |= kUpdateStep;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Step>) mask |= kLateUpdateStep;
    return mask;
}

// Records the steps T overrides; every way of creating a component goes through it.
template <class T>
T* InitSteps(T* component) {
    component->stepMask_ = StepMaskOf<T>();
    return component;
}

}  // namespace engine
