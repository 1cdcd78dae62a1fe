#pragma once
#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class AsyncOperation;

// A subsystem that takes part in the frame (input, physics, rendering, audio, UI).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void PollEvents() {}             // step 1
    virtual void FixedStep(float /*dt*/) {}  // step 2, after FixedUpdate
    virtual void PreUpdate() {}              // step 3, before Start and Update
    virtual void Render() {}                 // step 6
    virtual void FrameEnd() {}               // step 8, after destroys and scene loads
    virtual void SceneUnloading(Scene& /*scene*/) {}
};

// The main loop. One Tick is one frame:
//  1 input and platform events; 2 fixed steps while the scaled accumulator holds a fixed step;
//  3 Start for components not yet started, then Update; 4 delayed calls and routines waiting on
//  a frame or on time; 5 LateUpdate; 6 render; 7 end-of-frame routines; 8 deferred destroys,
//  then a pending scene load.
class Engine {
public:
    explicit Engine(const Clock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    void Tick();

    TimeState& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    template <class M, class... Args>
    M& AddModule(Args&&... args) {
        modules_.push_back(std::make_unique<M>(std::forward<Args>(args)...));
        return static_cast<M&>(*modules_.back());
    }
    template <class M>
    M* GetModule() const {
        for (const auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return p;
        return nullptr;
    }
    template <class M>
    static M* Module() {
        return HasCurrent() ? Current().GetModule<M>() : nullptr;
    }

    // Loads a scene at once (start-up and tests); false when it cannot be read.
    bool LoadSceneNow(const std::string& name);
    void RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> operation);
    bool IsSceneLoadPending() const { return pendingLoad_ != nullptr; }
    // Makes a scene built elsewhere (tests, tools) the active one, as the end of a load does.
    void ActivateBuiltScene(std::unique_ptr<Scene> scene);

    // Component bookkeeping used by GameObject and Component.
    void Register(Component& c);
    void Unregister(Component& c);
    void QueueDestroy(Object& object, float delay);
    void ScheduleInvoke(Component& c, std::string name, float delay, float repeat);
    void CancelInvokes(const Component& c, std::string_view name);
    bool HasInvoke(const Component& c, std::string_view name) const;

    // Calls OnApplicationQuit on every live component once.
    void NotifyQuit();

    // Lifecycle steps used by GameObject and Scene.
    void Activate(Component& c);    // Awake the first time, then OnEnable when enabled
    void Deactivate(Component& c);  // OnDisable, and its routines stop
    void ActivateTree(GameObject& root);
    void DestroyNow(GameObject& object);
    void MoveToScene(GameObject& root, Scene& scene);

private:
    struct PendingInvoke {
        Ref<Component> target;
        std::string name;
        double due;
        float repeat;
        int64_t frame;
        uint64_t order;
    };
    struct PendingDestroy {
        ObjectId id;
        double due;
    };
    struct PendingLoad;

    static void RunPendingStarts(std::vector<Component*>& pending);
    template <class F>
    void ForEachStepper(int step, F&& call);
    static void CollectTree(GameObject& object, std::vector<GameObject*>& out);
    void RunFixedSteps();
    void RunStartsAndUpdates();
    void RunInvokes();
    void RunLateUpdates();
    void FlushDestroys();
    void AdvanceSceneLoad();
    void SwapInScene(std::unique_ptr<Scene> next);
    void Compact();
    void MarkDestroying(GameObject& object);
    void DestroyComponentNow(Component& c);

    const Clock& clock_;
    TimeState time_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    // Per step (fixed, update, late) and of every component, in creation order; null slots
    // are compacted at the end of the frame.
    static constexpr int kEveryComponent = 3;
    static bool InList(const Component& c, int list);
    std::array<std::vector<Component*>, 4> steppers_;
    std::vector<Component*> pendingStart_;
    size_t nullSlots_ = 0;
    std::vector<PendingInvoke> invokes_;
    uint64_t invokeOrder_ = 0;
    std::vector<PendingDestroy> destroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // freed at the end of the frame
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::unique_ptr<PendingLoad> pendingLoad_;
    double fixedAccumulator_ = 0;
    bool quitNotified_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
