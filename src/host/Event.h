#pragma once
// An event with any number of listeners, raised by its owner after the change it
// announces. Listeners may be added or removed while the event is being raised: the
// delivery in progress reaches exactly the listeners present when it began and not
// yet removed. A listener owned by a component goes away when the component does.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace host {

class Component;

// Type-erased handle a component keeps so it can drop its listeners when it is destroyed.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    void cancel() {
        if (cancel_) {
            auto c = std::move(cancel_);
            cancel_ = nullptr;
            c();
        }
    }

private:
    std::function<void()> cancel_;
};

void registerSubscription(Component* owner, Subscription subscription);

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a listener; with an owner, it is removed when that component is destroyed.
    ListenerId add(Listener fn, Component* owner = nullptr) {
        ListenerId id = ++state_->nextId;
        state_->entries.push_back({id, std::move(fn)});
        if (owner) {
            std::weak_ptr<State> weak = state_;
            registerSubscription(owner, Subscription([weak, id] {
                                     if (auto s = weak.lock()) State::remove(*s, id);
                                 }));
        }
        return id;
    }

    void remove(ListenerId id) { State::remove(*state_, id); }
    void clear() {
        for (auto& e : state_->entries) e.fn = nullptr;
        state_->compact();
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& e : state_->entries) n += e.fn ? 1 : 0;
        return n;
    }

    void raise(Args... args) {
        auto keep = state_;  // a listener may destroy the event's owner
        keep->depth++;
        const std::size_t count = keep->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Copy: the listener may add listeners and so reallocate the list.
            if (!keep->entries[i].fn) continue;
            Listener fn = keep->entries[i].fn;
            fn(args...);
        }
        keep->depth--;
        keep->compact();
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    struct State {
        std::vector<Entry> entries;
        ListenerId nextId = 0;
        int depth = 0;
        static void remove(State& s, ListenerId id) {
            for (auto& e : s.entries)
                if (e.id == id) e.fn = nullptr;
            s.compact();
        }
        void compact() {
            if (depth > 0) return;
            std::erase_if(entries, [](const Entry& e) { return !e.fn; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace host
