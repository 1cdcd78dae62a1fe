#pragma once
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class AsyncOperation;

// The steps of one frame, in the order Engine::Tick runs them.
enum class FrameStep : uint8_t {
    Input,       // input and platform events
    FixedSteps,  // FixedUpdate, physics, trigger callbacks, while the accumulator holds a step
    Update,      // Start for components not yet started, then Update
    Routines,    // delayed calls and routines waiting on a frame or on time
    LateUpdate,
    Render,      // scene cameras, then UI canvases
    EndOfFrame,  // end-of-frame routines
    Cleanup,     // deferred destroys, then a pending scene load
};

constexpr uint16_t StepBit(FrameStep step) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(step));
}

// Where a module sits in the frame. Within each step, modules run in this order, whatever the
// order the host added them in; each phase holds one module and takes only its own steps.
enum class ModulePhase : uint8_t {
    Platform,     // the window: its events are polled before input reads them
    Input,        // applies the events that arrived since the last frame
    Network,      // hands finished transfers to their callbacks, after input
    Audio,        // owns the sound device; takes no step
    Physics,      // the world steps after FixedUpdate
    SceneRender,  // scene cameras; writes a requested screenshot and presents
    UI,           // routes pointers before Update; draws canvases after the scene
    Controls,     // on-screen controls forget the frame at its end
};

struct ModulePhaseRule {
    const char* name;
    uint16_t steps;  // the steps a module of the phase may take
};

// The phase table, indexed by ModulePhase.
const ModulePhaseRule& RuleOf(ModulePhase phase);

// A subsystem that takes part in the frame (input, physics, rendering, audio, UI). Each module
// class names its phase: `static constexpr ModulePhase kPhase = ModulePhase::Physics;`.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void PollEvents() {}             // FrameStep::Input
    virtual void FixedStep(float /*dt*/) {}  // FrameStep::FixedSteps, after FixedUpdate
    virtual void PreUpdate() {}              // FrameStep::Update, before Start and Update
    virtual void Render() {}                 // FrameStep::Render
    virtual void FrameEnd() {}               // FrameStep::Cleanup, after destroys and loads
    virtual void SceneUnloading(Scene& /*scene*/) {}
};

// The steps module class M takes, from the hooks it overrides.
template <class M>
constexpr uint16_t ModuleStepsOf() {
    uint16_t steps = 0;
    if constexpr (!std::is_same_v<decltype(&M::PollEvents), void (EngineModule::*)()>)
        steps |= StepBit(FrameStep::Input);
    if constexpr (!std::is_same_v<decltype(&M::FixedStep), void (EngineModule::*)(float)>)
        steps |= StepBit(FrameStep::FixedSteps);
    if constexpr (!std::is_same_v<decltype(&M::PreUpdate), void (EngineModule::*)()>)
        steps |= StepBit(FrameStep::Update);
    if constexpr (!std::is_same_v<decltype(&M::Render), void (EngineModule::*)()>)
        steps |= StepBit(FrameStep::Render);
    if constexpr (!std::is_same_v<decltype(&M::FrameEnd), void (EngineModule::*)()>)
        steps |= StepBit(FrameStep::Cleanup);
    return steps;
}

// The main loop. One Tick is one frame, the steps of FrameStep in order.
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

    // Adds a module at its phase's place in the frame. A second module of a phase, or one
    // that takes a step its phase does not, is a fault of the host: it asserts.
    template <class M, class... Args>
    M& AddModule(Args&&... args) {
        CheckModulePlace(M::kPhase, ModuleStepsOf<M>());
        auto module = std::make_unique<M>(std::forward<Args>(args)...);
        M& added = *module;
        InsertModule(M::kPhase, std::move(module));
        return added;
    }
    template <class M>
    M* GetModule() const {
        for (const auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.module.get())) return p;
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
    struct PlacedModule {
        ModulePhase phase;
        std::unique_ptr<EngineModule> module;
    };

    void CheckModulePlace(ModulePhase phase, uint16_t steps) const;
    void InsertModule(ModulePhase phase, std::unique_ptr<EngineModule> module);
    template <class F>
    void ForEachModule(F&& call);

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
    std::vector<PlacedModule> modules_;  // in phase order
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
