#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
struct TimeState;

// Awaitables of a routine. Every wait lasts at least until the next frame.
struct WaitSeconds {
    float seconds;  // game time: halted at time scale 0, slowed by a small one
};
struct WaitRealtime {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // checked once per frame
};

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Scaled, Realtime, Until, Child };

struct RoutineTask;

// A C++20 coroutine owned by a component: started with Component::StartRoutine, it runs to its
// first wait at once and is resumed by the engine once per frame (or at the end of the frame).
// `co_await Other()` runs a nested routine to its end before going on.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        WaitKind kind;
        double until = 0;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    // Keeps the condition in the promise while it waits and drops it once the routine goes on.
    struct UntilAwaiter {
        std::function<bool()> condition;
        Handle waiting;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h);
        void await_resume() { waiting.promise().condition = nullptr; }
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        int64_t frame = 0;
        bool setAtEndOfFrame = false;
        bool failed = false;  // ended by an exception
        std::function<bool()> condition;
        Handle continuation;
        RoutineTask* task = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(EndOfFrame);
        UntilAwaiter await_transform(WaitUntil w);
        ChildAwaiter await_transform(Routine&& child) { return {child.handle_}; }
        ChildAwaiter await_transform(Routine& child) { return {child.handle_}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

struct RoutineTask {
    uint64_t id = 0;
    Ref<Component> owner;
    Component* ownerRaw = nullptr;  // compared only, never dereferenced after the owner dies
    Routine::Handle root;
    Routine::Handle current;
    bool running = false;
    bool stopped = false;
};

// Resumes routines in the order they were started, once per frame.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void ResumeFrame(const TimeState& time);
    void ResumeEndOfFrame(const TimeState& time);
    size_t Count() const;
    void Clear();
    // Frees the routines stopped since the last pass.
    void Collect();

private:
    friend struct Routine::WaitAwaiter;
    void Resume(const TimeState& time, bool endOfFrame);
    bool Ready(RoutineTask& task, const TimeState& time, bool endOfFrame);
    bool ConditionHolds(RoutineTask& task);
    int endOfFrameWaits_ = 0;  // the end-of-frame pass is skipped without any
    void Run(RoutineTask& task);
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::unordered_multimap<const Component*, RoutineTask*> byOwner_;
    uint64_t nextId_ = 1;
    bool dirty_ = false;
    bool resuming_ = false;  // stopped routines are collected after the pass
};

}  // namespace engine
