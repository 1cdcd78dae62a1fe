#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {

const TimeState& Now() {
    return Engine::Current().time();
}
bool gEndOfFramePhase = false;

// Called inside a catch block.
void LogRoutineException() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an exception");
    }
}

}  // namespace

// The whole routine stops: a parent must not go on as if its nested routine had succeeded.
void Routine::promise_type::unhandled_exception() {
    LogRoutineException();
    failed = true;
    if (task) task->stopped = true;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    return {WaitKind::Scaled, Now().time + w.seconds};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
    return {WaitKind::Realtime, Now().frameRealtime - Now().startRealtime + w.seconds};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return {WaitKind::NextFrame, 0};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    return {WaitKind::EndOfFrame, 0};
}
Routine::UntilAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    return {std::move(w.condition), {}};
}

void Routine::UntilAwaiter::await_suspend(Handle h) {
    waiting = h;
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.condition = std::move(condition);
    p.frame = Now().frameCount;
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.until = until;
    p.frame = Now().frameCount;
    // An end-of-frame wait set during the end-of-frame pass belongs to the next frame.
    p.setAtEndOfFrame = kind == WaitKind::EndOfFrame && gEndOfFramePhase;
    if (kind == WaitKind::EndOfFrame) ++Engine::Current().routines().endOfFrameWaits_;
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& pp = parent.promise();
    auto& cp = child.promise();
    pp.wait = WaitKind::Child;
    cp.continuation = parent;
    cp.task = pp.task;
    if (cp.task) cp.task->current = child;
    return child;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation && !p.failed) {
        if (p.task) p.task->current = p.continuation;
        p.continuation.promise().wait = WaitKind::None;
        return p.continuation;
    }
    return std::noop_coroutine();
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    LONGSHOT_ASSERT(h, "StartRoutine with an empty routine: started already, or moved from");
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = &owner;
    task->ownerRaw = &owner;
    task->root = h;
    task->current = h;
    h.promise().task = task.get();
    ++owner.routineCount_;
    byOwner_.emplace(&owner, task.get());
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    Run(t);
    return {t.id};
}

void RoutineScheduler::Run(RoutineTask& task) {
    // Cleared so that a routine that ends here is not counted as still waiting.
    task.current.promise().wait = WaitKind::None;
    task.running = true;
    task.current.resume();
    task.running = false;
    if (task.root.done()) task.stopped = true;
    if (task.stopped) dirty_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id && !t->stopped) {
            t->stopped = true;
            dirty_ = true;
        }
    if (dirty_) Collect();
}

// Stopped routines are freed at the end of the routine pass or of the frame, so that stopping
// the routines of many owners at once (a scene unload) stays linear.
void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    auto [first, last] = byOwner_.equal_range(&owner);
    for (auto it = first; it != last; ++it) {
        it->second->stopped = true;
        dirty_ = true;
    }
}

bool RoutineScheduler::Ready(RoutineTask& task, const TimeState& time, bool endOfFrame) {
    const Routine::promise_type& p = task.current.promise();
    if (endOfFrame) {
        if (p.wait != WaitKind::EndOfFrame || (p.frame == time.frameCount && p.setAtEndOfFrame))
            return false;
        --endOfFrameWaits_;
        return true;
    }
    if (p.frame >= time.frameCount) return false;  // every wait lasts into the next frame
    switch (p.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Scaled:
            return time.time >= p.until;
        case WaitKind::Realtime:
            return time.frameRealtime - time.startRealtime >= p.until;
        case WaitKind::Until:
            return ConditionHolds(task);
        default:
            return false;
    }
}

// A condition that throws stops its routine, as an exception inside the routine would.
bool RoutineScheduler::ConditionHolds(RoutineTask& task) {
    const auto& condition = task.current.promise().condition;
    if (!condition) return true;
    try {
        return condition();
    } catch (...) {
        LogRoutineException();
        task.stopped = true;
        dirty_ = true;
        return false;
    }
}

void RoutineScheduler::Resume(const TimeState& time, bool endOfFrame) {
    LONGSHOT_ASSERT(!resuming_, "routines resumed from inside a routine pass");
    if (endOfFrame && endOfFrameWaits_ == 0) return;
    gEndOfFramePhase = endOfFrame;
    resuming_ = true;
    // Routines started during this pass already ran to their first wait.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *tasks_[i];
        // Owners stop their routines when they are deactivated or destroyed, so a routine
        // still here has a live owner.
        if (t.stopped || t.running) continue;
        // A condition may have stopped it (by destroying or deactivating its owner).
        if (Ready(t, time, endOfFrame) && !t.stopped) Run(t);
    }
    gEndOfFramePhase = false;
    resuming_ = false;
    Collect();
}

void RoutineScheduler::ResumeFrame(const TimeState& time) {
    Resume(time, false);
}
void RoutineScheduler::ResumeEndOfFrame(const TimeState& time) {
    Resume(time, true);
}

void RoutineScheduler::Collect() {
    if (!dirty_ || resuming_) return;
    // A routine being resumed right now is destroyed once it suspends.
    bool anyRunning = false;
    std::vector<std::unique_ptr<RoutineTask>> dead;
    auto it = std::stable_partition(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        if (t->stopped && t->running) anyRunning = true;
        return !t->stopped || t->running;
    });
    for (auto i = it; i != tasks_.end(); ++i) dead.push_back(std::move(*i));
    tasks_.erase(it, tasks_.end());
    dirty_ = anyRunning;
    for (auto& t : dead) {
        auto [first, last] = byOwner_.equal_range(t->ownerRaw);
        for (auto it = first; it != last; ++it)
            if (it->second == t.get()) {
                byOwner_.erase(it);
                break;
            }
        if (Component* owner = t->owner.get()) --owner->routineCount_;
        if (t->current.promise().wait == WaitKind::EndOfFrame) --endOfFrameWaits_;
        t->root.destroy();
    }
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& t : tasks_) n += !t->stopped;
    return n;
}

void RoutineScheduler::Clear() {
    for (auto& t : tasks_) t->stopped = true;
    dirty_ = true;
    Collect();
}

}  // namespace engine
