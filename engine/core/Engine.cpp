/*
 * Drives the frame: Tick runs modules and components in a fixed order, then ends with destruction
 * and scene changes, when no step list is being walked. Components enter the step lists through
 * Activate, which also runs Awake and OnEnable, and leave them through Unregister, which blanks
 * their slots until Compact closes the gaps. Destroying has two halves: marking silences an object
 * at once, and teardown runs its last callbacks later. Torn-down objects wait in graveyards, so
 * references further up the call stack stay valid until those are cleared.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;
}  // namespace

// The one load in progress. A background load fills it stage by stage: text, then document, then
// scene.
struct Engine::PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> operation;  // null for a synchronous load
    int stage = 0;
    std::string text;
    Json document;
    std::unique_ptr<Scene> scene;
};

Engine::Engine(const Clock& clock)
    : clock_(clock),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      active_(std::make_unique<Scene>("Untitled")),
      previous_(gCurrent) {
    // Engines nest like a stack: the destructor puts previous_ back, so they must be destroyed in
    // the reverse order of their creation.
    gCurrent = this;
    time_.clock = &clock_;
    time_.startRealtime = time_.frameRealtime = clock_.Now();
    persistent_->loaded_ = true;
    active_->loaded_ = true;
    // The project's names, where the engine runs on the game's assets (tools run without).
    if (Resources::Locate(TagsAndLayers::kAsset)) TagsAndLayers::Load();
}

// The order matters. Destroy callbacks run while this engine is still current, routines go before
// the objects they may use, and modules go last because component destructors can still call them;
// AudioSource's, for one, stops its voices on the mixer that AudioModule closes.
Engine::~Engine() {
    active_->DestroyAll();
    persistent_->DestroyAll();
    routines_.Clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    active_.reset();
    persistent_.reset();
    modules_.clear();
    gCurrent = previous_;
}

Engine& Engine::Current() {
    LONGSHOT_ASSERT(gCurrent, "Engine::Current() with no engine running");
    return *gCurrent;
}
bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

void Engine::Tick() {
    // Time is taken once here, so all steps of the frame work with the same values.
    time_.BeginFrame(clock_.Now());
    // FrameStep::Input
    ForEachModule([](EngineModule& m) { m.PollEvents(); });
    // FrameStep::FixedSteps
    RunFixedSteps();
    // FrameStep::Update
    ForEachModule([](EngineModule& m) { m.PreUpdate(); });
    RunStartsAndUpdates();
    // FrameStep::Routines
    RunInvokes();
    routines_.ResumeFrame(time_);
    // FrameStep::LateUpdate
    RunLateUpdates();
    // FrameStep::Render
    ForEachModule([](EngineModule& m) { m.Render(); });
    // FrameStep::EndOfFrame
    routines_.ResumeEndOfFrame(time_);
    // FrameStep::Cleanup
    FlushDestroys();
    AdvanceSceneLoad();
    ForEachModule([](EngineModule& m) { m.FrameEnd(); });
}

// ---- modules ----------------------------------------------------------------------------------

const ModulePhaseRule& RuleOf(ModulePhase phase) {
    // Indexed by the enum's value, so the rows must follow the order of ModulePhase; the assert
    // below checks the number of rows, not their order. A mask of 0, as for Audio, allows no frame
    // step at all.
    static constexpr ModulePhaseRule kRules[] = {
        {"Platform", StepBit(FrameStep::Input)},
        {"Input", StepBit(FrameStep::Input)},
        {"Network", StepBit(FrameStep::Input)},
        {"Audio", 0},
        {"Physics", StepBit(FrameStep::FixedSteps)},
        {"SceneRender", StepBit(FrameStep::Render) | StepBit(FrameStep::Cleanup)},
        {"UI", StepBit(FrameStep::Update) | StepBit(FrameStep::Render)},
        {"Controls", StepBit(FrameStep::Cleanup)},
    };
    static_assert(std::size(kRules) == static_cast<size_t>(ModulePhase::Controls) + 1);
    return kRules[static_cast<size_t>(phase)];
}

void Engine::CheckModulePlace(ModulePhase phase, uint16_t steps) const {
    const ModulePhaseRule& rule = RuleOf(phase);
    // Masking with ~rule.steps leaves the steps the phase does not allow; a single bit left over
    // fails the assert.
    LONGSHOT_ASSERT(
        (steps & ~rule.steps) == 0,
        std::string("a module takes a frame step its phase ") + rule.name + " does not take");
    const bool taken = std::any_of(modules_.begin(), modules_.end(),
                                   [&](const PlacedModule& m) { return m.phase == phase; });
    LONGSHOT_ASSERT(!taken, std::string("a second module for phase ") + rule.name);
}

void Engine::InsertModule(ModulePhase phase, std::unique_ptr<EngineModule> module) {
    // Keeps the list sorted by phase whatever order modules are added in: with Platform and
    // Physics present, Audio lands between them.
    auto at = std::upper_bound(modules_.begin(), modules_.end(), phase,
                               [](ModulePhase p, const PlacedModule& m) { return p < m.phase; });
    modules_.insert(at, {phase, std::move(module)});
}

template <class F>
void Engine::ForEachModule(F&& call) {
    // Calls go in phase order. A call must not add a module, as the insertion would move the
    // elements under this loop.
    for (PlacedModule& m : modules_) call(*m.module);
}

// ---- per-frame steps --------------------------------------------------------------------------

void Engine::RunPendingStarts(std::vector<Component*>& pending) {
    // Starts may enable or create components; those join this pass.
    for (size_t i = 0; i < pending.size(); ++i) {
        // Taken by index, since a Start that registers components may reallocate the vector.
        Component* c = pending[i];
        // An inactive component keeps its slot and gets its Start in a later pass, once it is
        // active and enabled.
        if (!c || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        // Emptied before the call, so Start runs once even if it leads back to this list.
        pending[i] = nullptr;
        c->Start();
    }
    std::erase(pending, nullptr);
}

namespace {
// Enough for the longest frame at the default step, and a bound when the step is tiny.
constexpr int kMaxFixedStepsPerFrame = 50;
}  // namespace

void Engine::RunFixedSteps() {
    // Time left over carries into the next frame: with a step of 0.02 and a frame of 0.05, two
    // steps run and 0.01 stays.
    fixedAccumulator_ += time_.deltaTime;
    for (int steps = 0; fixedAccumulator_ >= time_.fixedDeltaTime; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            // A step left tiny at full speed would run thousands a frame: drop the backlog.
            fixedAccumulator_ = std::fmod(fixedAccumulator_, double(time_.fixedDeltaTime));
            break;
        }
        fixedAccumulator_ -= time_.fixedDeltaTime;
        // Repeated for every step, so a component created in one fixed step gets its Start, and
        // its first FixedUpdate, in the next one of the same frame.
        RunPendingStarts(pendingStart_);
        time_.inFixedTimeStep = true;
        time_.fixedTime += time_.fixedDeltaTime;
        // Components go before modules, so what they set in FixedUpdate is in place when the
        // modules advance the same step.
        ForEachStepper(0, [](Component& c) { c.FixedUpdate(); });
        ForEachModule([this](EngineModule& m) { m.FixedStep(time_.fixedDeltaTime); });
        time_.inFixedTimeStep = false;
    }
}

template <class F>
void Engine::ForEachStepper(int step, F&& call) {
    // Components added during the pass wait for the next one.
    const std::vector<Component*>& list = steppers_[step];
    // The count is fixed up front but slots are read by index, as the vector may grow. Unregister
    // blanks slots and does not erase them, so a component removed during the pass shifts nobody.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]; c && c->started_ && c->enabledCalled_ && !c->destroying_)
            call(*c);
}

void Engine::RunStartsAndUpdates() {
    // Starts come first, so a component that became active since the last pass gets Start and its
    // first Update in the same frame.
    RunPendingStarts(pendingStart_);
    ForEachStepper(1, [](Component& c) { c.Update(); });
}

void Engine::RunLateUpdates() {
    ForEachStepper(2, [](Component& c) { c.LateUpdate(); });
}

// ---- delayed calls ----------------------------------------------------------------------------

void Engine::ScheduleInvoke(Component& c, std::string name, float delay, float repeat) {
    const TypeInfo* info = c.typeInfo();
    const OperationInfo* op = info ? info->FindOperation(name) : nullptr;
    // Checked when scheduling, so a wrong name, or an operation that needs an argument, is
    // reported by the call that asked for it and not later.
    if (!op || !op->call) {
        Log::Error("Trying to Invoke method: " + (info ? info->name : std::string("?")) + "." +
                   name + " couldn't be called.");
        return;
    }
    // A negative delay counts as zero. The stored frame number keeps even a zero delay from
    // running in the frame that scheduled it, and the running order number both breaks ties and
    // identifies the entry.
    invokes_.push_back({&c, std::move(name), time_.time + std::max(0.0f, delay), repeat,
                        time_.frameCount, invokeOrder_++});
}

void Engine::CancelInvokes(const Component& c, std::string_view name) {
    // Clears the target and leaves the entry in place, because RunInvokes may be in the middle of
    // its work; it erases the dead entries at its end.
    for (auto& inv : invokes_)
        if (inv.target.get() == &c && (name.empty() || inv.name == name)) inv.target.reset();
}

bool Engine::HasInvoke(const Component& c, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& inv) {
        return inv.target.get() == &c && (name.empty() || inv.name == name);
    });
}

void Engine::RunInvokes() {
    std::vector<size_t> ready;
    for (size_t i = 0; i < invokes_.size(); ++i) {
        const PendingInvoke& inv = invokes_[i];
        if (inv.target && inv.frame < time_.frameCount && time_.time >= inv.due) ready.push_back(i);
    }
    // Sorted by due time, then by scheduling order: entries due at 1.2 (order 5), 1.0 (order 7)
    // and 1.0 (order 6) run as 6, 7, 5.
    std::sort(ready.begin(), ready.end(), [&](size_t a, size_t b) {
        const auto& x = invokes_[a];
        const auto& y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    std::vector<uint64_t> due;
    for (size_t i : ready) due.push_back(invokes_[i].order);
    for (uint64_t order : due) {
        // Earlier calls may have cancelled or added entries: look the entry up again.
        auto it = std::find_if(invokes_.begin(), invokes_.end(),
                               [&](const PendingInvoke& inv) { return inv.order == order; });
        if (it == invokes_.end() || !it->target) continue;
        Component* target = it->target.get();
        // Copied, because the operation may schedule calls and reallocate the list that holds the
        // name.
        const std::string name = it->name;
        if (it->repeat > 0) {
            // Counted from the old due time, not from now, so late frames cause no drift: due at
            // 1.0 with a rate of 0.5 and run at 1.1, it is next due at 1.5. A backlog is worked
            // off one call per frame.
            it->due += it->repeat;
            it->frame = time_.frameCount;
        } else {
            // A single call is spent before it runs, so IsInvoking no longer counts it inside the
            // operation, which may schedule itself anew.
            it->target.reset();
        }
        if (!target->IsDestroying()) target->CallOperation(name);
    }
    std::erase_if(invokes_, [](const PendingInvoke& inv) { return !inv.target; });
}

// ---- lifecycle --------------------------------------------------------------------------------

// List 3 holds every registered component; lists 0 to 2 those that override that step.
bool Engine::InList(const Component& c, int list) {
    // The shift matches StepMask: lists 0, 1 and 2 test bits 1, 2 and 4.
    return list == kEveryComponent || (c.stepMask_ & (1 << list));
}

void Engine::Register(Component& c) {
    // A component that takes no frame steps enters none of the lists, so the engine's passes give
    // it neither Start nor OnApplicationQuit.
    if (c.registered_ || !c.TakesFrameSteps()) return;
    c.registered_ = true;
    for (int step = 0; step < 4; ++step) {
        if (!InList(c, step)) continue;
        // Remembering the index lets Unregister blank the slot without a search.
        c.stepSlots_[step] = steppers_[step].size();
        steppers_[step].push_back(&c);
    }
    pendingStart_.push_back(&c);
}

void Engine::Unregister(Component& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    for (int step = 0; step < 4; ++step)
        if (InList(c, step)) steppers_[step][c.stepSlots_[step]] = nullptr;
    // Counts components, not slots; Compact just needs to know whether it is zero.
    ++nullSlots_;
    // The pending list is searched as well, or RunPendingStarts would later follow a pointer to a
    // destroyed component.
    std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

void Engine::Compact() {
    if (nullSlots_ == 0) return;
    for (int step = 0; step < 4; ++step) {
        auto& list = steppers_[step];
        std::erase(list, nullptr);
        // Erasing moved the entries, so their stored indices are written again; a stale one would
        // make Unregister blank another component's slot.
        for (size_t i = 0; i < list.size(); ++i) list[i]->stepSlots_[step] = i;
    }
    nullSlots_ = 0;
}

void Engine::Activate(Component& c) {
    if (c.destroying_) return;
    if (!c.awoken_) {
        // Set before Awake, so a nested activation cannot run Awake twice.
        c.awoken_ = true;
        Register(c);
        c.Awake();
    }
    // Tested again because Awake may have disabled the component, destroyed it or deactivated its
    // object. RunEnable ignores a component that is already enabled.
    if (c.enabled_ && !c.destroying_ && c.gameObject().activeInHierarchy()) c.RunEnable();
}

void Engine::Deactivate(Component& c) {
    c.RunDisable();
    // Routines end with the deactivation, but delayed calls are left alone and still run on an
    // inactive object.
    routines_.StopAll(c);
}

void Engine::ActivateTree(GameObject& root) {
    if (!root.activeInHierarchy() || root.destroying_) return;
    // By index and with fresh checks each time: Awake or OnEnable may add components, deactivate
    // the object or destroy it.
    for (size_t i = 0; i < root.components_.size() && !root.destroying_; ++i) {
        if (!root.activeInHierarchy()) return;
        Activate(*root.components_[i]);
    }
    // Copied, since callbacks may reparent objects while the children are visited; a child that
    // has moved to another parent is skipped below.
    const std::vector<Transform*> children = root.transform().children_;
    for (Transform* child : children)
        if (child->parent() == &root.transform()) ActivateTree(child->gameObject());
}

// Silences the whole subtree at once: no more events, routines or delayed calls. OnDisable and
// OnDestroy do not run here but wait for DestroyNow. Marking again does no harm.
void Engine::MarkDestroying(GameObject& object) {
    object.destroying_ = true;
    for (auto& c : object.components_) {
        c->destroying_ = true;
        c->DisconnectListeners();
        routines_.StopAll(*c);
        CancelInvokes(*c, {});
    }
    for (Transform* child : object.transform().children_) MarkDestroying(child->gameObject());
}

void Engine::QueueDestroy(Object& object, float delay) {
    if (delay <= 0) {
        // Queued even when already marked: a child marked with its parent and then moved
        // out of the tree still goes at the end of the frame.
        if (auto* go = dynamic_cast<GameObject*>(&object)) {
            if (!go->destroying_) MarkDestroying(*go);
        } else if (auto* c = dynamic_cast<Component*>(&object)) {
            if (c->destroying_) return;
            c->destroying_ = true;
            c->DisconnectListeners();
            routines_.StopAll(*c);
            CancelInvokes(*c, {});
        }
    }
    // Stored by id, as the object may be gone before the request falls due. With a positive delay
    // nothing is marked yet, so the object runs normally until then.
    destroys_.push_back({object.id(), time_.time + std::max(0.0f, delay)});
}

void Engine::CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children_) CollectTree(child->gameObject(), out);
}

void Engine::DestroyNow(GameObject& object) {
    // Already taken out, or being taken out by a caller further up (a destroy step that
    // destroys its own object again).
    if (!object.scene_ || object.tornDown_) return;
    MarkDestroying(object);
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    // The whole tree is flagged before the first callback, so a nested DestroyNow on any object in
    // it returns at once.
    for (GameObject* go : tree) go->tornDown_ = true;
    // OnDisable runs across the whole tree before the first OnDestroy.
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->RunDisable();
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.destroyed_) continue;
            c.destroyed_ = true;
            // A component that never had Awake gets no OnDestroy either.
            if (c.awoken_) c.OnDestroy();
            Unregister(c);
        }
    Transform& t = object.transform();
    // Just the top object is unlinked from its parent; links inside the tree stay as they are.
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    }
    // Ownership passes from the scene to the graveyard, which keeps the objects alive for callers
    // still holding references.
    for (GameObject* go : tree)
        if (go->scene_) graveyard_.push_back(go->scene_->Take(go));
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;  // went with its object, or by an earlier request
    c.destroyed_ = true;
    GameObject& go = c.gameObject();
    c.RunDisable();
    if (c.awoken_) c.OnDestroy();
    Unregister(c);
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it == go.components_.end()) return;
    // Kept alive in the graveyard, because the component may be executing further up the stack;
    // the emptied pointer is then erased from its object.
    componentGraveyard_.push_back(std::move(*it));
    go.components_.erase(it);
}

void Engine::MoveToScene(GameObject& root, Scene& scene) {
    if (root.scene_ == &scene) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // A child moved with its own subtree keeps its parent, so it is not listed as a root of the
    // new scene.
    const bool isRoot = root.transform().parent() == nullptr;
    for (GameObject* go : tree) {
        std::unique_ptr<GameObject> owned = go->scene_->Take(go);
        scene.Add(std::move(owned));
    }
    if (isRoot) scene.AddRoot(&root);
}

void Engine::FlushDestroys() {
    std::vector<PendingDestroy> due;
    // Due requests are moved out first, because destroy callbacks may queue more while these run;
    // those wait for the next flush.
    std::erase_if(destroys_, [&](const PendingDestroy& d) {
        if (d.due > time_.time) return false;
        due.push_back(d);
        return true;
    });
    for (const PendingDestroy& d : due) {
        // A null result matches neither cast below, so such a request is dropped.
        Object* o = Object::Resolve(d.id);
        if (auto* go = dynamic_cast<GameObject*>(o))
            DestroyNow(*go);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
    }
    routines_.Collect();
    graveyard_.clear();
    componentGraveyard_.clear();
    Compact();
}

void Engine::NotifyQuit() {
    if (quitNotified_) return;
    quitNotified_ = true;
    // A copy, so components registered by a quit handler do not disturb the loop and are not
    // notified.
    const std::vector<Component*> all = steppers_[kEveryComponent];
    for (Component* c : all)
        if (c && !c->destroying_) c->OnApplicationQuit();
}

// ---- scenes -----------------------------------------------------------------------------------

void Engine::RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> operation) {
    if (pendingLoad_) {
        Log::Warning("Scene load of \"" + name + "\" ignored: \"" + pendingLoad_->name +
                     "\" is loading");
        return;
    }
    // The request is just recorded. AdvanceSceneLoad acts on it during cleanup, so the caller
    // finishes its frame in the old scene.
    pendingLoad_ = std::make_unique<PendingLoad>();
    pendingLoad_->name = name;
    pendingLoad_->operation = std::move(operation);
}

static std::string ScenePath(const std::string& name) {
    return "scenes/" + name + ".json";
}

bool Engine::LoadSceneNow(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    // The new scene is built completely before the swap, so a failed load leaves the active one
    // running.
    if (!SceneLoader::LoadInto(*scene, ScenePath(name))) return false;
    SwapInScene(std::move(scene));
    return true;
}

void Engine::ActivateBuiltScene(std::unique_ptr<Scene> scene) {
    SwapInScene(std::move(scene));
}

void Engine::SwapInScene(std::unique_ptr<Scene> next) {
    // Modules are told while the old scene's objects still exist.
    ForEachModule([this](EngineModule& m) { m.SceneUnloading(*active_); });
    // Objects that destroy steps create in the unloading scene are never created (no Awake)
    // and go with it.
    active_->loaded_ = false;
    active_->DestroyAll();
    routines_.Collect();  // routine locals may still use their owners
    graveyard_.clear();
    componentGraveyard_.clear();
    active_ = std::move(next);
    Log::Info("Scene loaded: " + active_->name());
    // Comes after active_ has changed, so Awake code works with the new scene as the active one.
    active_->Activate();
    Compact();
}

void Engine::AdvanceSceneLoad() {
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    if (!load.operation) {
        // Name copied and request cleared before loading, so Awake code in the new scene can
        // already ask for another load.
        const std::string name = load.name;
        pendingLoad_.reset();
        LoadSceneNow(name);
        return;
    }
    // A background load reads, parses and builds on separate frames, then swaps.
    auto fail = [&] {
        load.operation->progress_ = 0;
        // This destroys what load refers to, so every use of fail returns straight after it.
        pendingLoad_.reset();
    };
    // The stage advances before its case runs, so each frame does one: progress reads 0.3, 0.6 and
    // 0.9 over three frames, and the fourth swaps the scene in.
    switch (load.stage++) {
        case 0: {
            auto text = Resources::ReadText(ScenePath(load.name));
            if (!text) {
                Log::Error("Scene \"" + load.name + "\" not found (" + ScenePath(load.name) + ")");
                return fail();
            }
            load.text = std::move(*text);
            load.operation->progress_ = 0.3f;
            return;
        }
        case 1:
            // With exceptions turned off, bad text gives a discarded value, which is tested next.
            load.document = Json::parse(load.text, nullptr, false);
            if (load.document.is_discarded()) {
                Log::Error(ScenePath(load.name) + ": not valid JSON");
                return fail();
            }
            load.operation->progress_ = 0.6f;
            return;
        case 2:
            load.scene = std::make_unique<Scene>(load.name);
            if (!SceneLoader::LoadJsonInto(*load.scene, load.document, ScenePath(load.name)))
                return fail();
            load.operation->progress_ = 0.9f;
            return;
        default: {
            // Both are taken out before the reset, which would destroy the scene and drop this
            // hold on the operation.
            std::shared_ptr<AsyncOperation> op = load.operation;
            std::unique_ptr<Scene> scene = std::move(load.scene);
            pendingLoad_.reset();
            SwapInScene(std::move(scene));
            op->progress_ = 1.0f;
            // Set after the swap, so whoever waits on the operation finds the new scene already
            // activated.
            op->done_ = true;
        }
    }
}

// ---- scene manager façade ---------------------------------------------------------------------

void SceneManager::LoadScene(std::string_view name) {
    // The null operation selects the path that reads, builds and swaps in one go, still at the end
    // of a frame.
    Engine::Current().RequestSceneLoad(std::string(name), nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    Engine::Current().RequestSceneLoad(std::string(name), op);
    return op;
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Current().activeScene();
}
Scene& SceneManager::PersistentScene() {
    return Engine::Current().persistentScene();
}

}  // namespace engine
