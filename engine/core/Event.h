#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using HandlerId = uint64_t;

class EventBase {
public:
    virtual void Remove(HandlerId id) = 0;

protected:
    ~EventBase() = default;
};

// Shared by an event and its subscriptions; the event blanks it when it dies, so a
// subscription that outlives its event (a button destroyed before its listener) does nothing.
struct EventLink {
    EventBase* event = nullptr;
};

// Unsubscribes when it goes out of scope.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::shared_ptr<EventLink> link, HandlerId id) : link_(std::move(link)), id_(id) {}
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            link_ = std::move(o.link_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (link_ && link_->event) link_->event->Remove(id_);
        link_.reset();
    }
    explicit operator bool() const { return link_ && link_->event; }

private:
    std::shared_ptr<EventLink> link_;
    HandlerId id_ = 0;
};

// Multicast callback raised synchronously, handlers in subscription order. Adding or removing
// handlers during a dispatch is safe: a handler removed mid-dispatch is not called later in it,
// one added mid-dispatch waits for the next dispatch. An event destroyed by one of its own
// handlers ends that dispatch; its subscriptions are detached.
template <class... Args>
class Event final : public EventBase {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (link_) link_->event = nullptr;
        if (dispatchDestroyed_) *dispatchDestroyed_ = true;
    }

    HandlerId operator+=(Handler handler) { return Add(std::move(handler)); }
    void operator-=(HandlerId id) { Remove(id); }

    HandlerId Add(Handler handler) {
        const HandlerId id = ++lastId_;
        slots_.push_back({id, std::move(handler)});
        return id;
    }

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        return {Link(), Add(std::move(handler))};
    }

    // The link subscriptions hold; lets a listener find out later whether the event still lives.
    const std::shared_ptr<EventLink>& Link() {
        if (!link_) link_ = std::make_shared<EventLink>(EventLink{this});
        return link_;
    }

    void Remove(HandlerId id) override {
        for (auto& s : slots_) {
            if (s.id != id) continue;
            if (depth_ > 0) {
                s.id = 0;  // blanked now, compacted when the outermost dispatch ends
                dirty_ = true;
            } else {
                std::erase_if(slots_, [id](const Slot& x) { return x.id == id; });
            }
            return;
        }
    }

    void Invoke(Args... args) {
        bool destroyed = false;
        bool* outer = std::exchange(dispatchDestroyed_, &destroyed);
        ++depth_;
        const size_t count = slots_.size();
        for (size_t i = 0; i < count; ++i) {
            if (slots_[i].id == 0) continue;
            // Copy: the handler may remove itself, which must not destroy it while it runs.
            Handler h = slots_[i].handler;
            h(args...);
            if (destroyed) {
                if (outer) *outer = true;  // the dispatches further up end too
                return;
            }
        }
        dispatchDestroyed_ = outer;
        if (--depth_ == 0 && dirty_) {
            std::erase_if(slots_, [](const Slot& s) { return s.id == 0; });
            dirty_ = false;
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t Count() const {
        size_t n = 0;
        for (const auto& s : slots_) n += s.id != 0;
        return n;
    }
    bool HasListeners() const { return Count() > 0; }
    void Clear() {
        if (depth_ > 0) {
            for (auto& s : slots_) s.id = 0;
            dirty_ = true;
        } else {
            slots_.clear();
        }
    }

private:
    struct Slot {
        HandlerId id;
        Handler handler;
    };
    std::vector<Slot> slots_;
    std::shared_ptr<EventLink> link_;
    HandlerId lastId_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
    bool* dispatchDestroyed_ = nullptr;  // the innermost running dispatch's flag
};

}  // namespace engine
