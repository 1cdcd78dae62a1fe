#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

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

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool destroying_ = false;
    bool registered_ = false;
    int routineCount_ = 0;
    size_t slot_ = 0;  // index in the engine's component list
    friend class RoutineScheduler;
};

}  // namespace engine
