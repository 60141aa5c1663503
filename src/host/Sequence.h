#pragma once
// Timed sequences: coroutines owned by a component, resumed by the frame loop after a
// wait in game time, real time, frames, until the end of the frame or until a condition
// holds. They end with their component (destroyed) or its object (hidden).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Coroutine.h"
#include "host/Time.h"

namespace host {

class Component;
class SequenceRunner;

enum class WaitKind { None, GameTime, RealTime, Frame, EndOfFrame, Until, Child };

class Sequence {
public:
    // Kept small: the runner reads it on every resume, and a large one spreads each
    // sequence's frame over more cache lines. What a wait needs beyond a moment lives in its
    // awaiter, which stays in the sequence's frame while it waits.
    struct promise_type {
        SequenceRunner* runner = nullptr;
        Component* owner = nullptr;
        double until = 0;
        std::uint64_t waitFrame = 0;
        const std::function<bool()>* condition = nullptr;  // the awaiter's, while waiting Until
        const bool* childDone = nullptr;                   // the awaiter's, while waiting a Child
        std::exception_ptr error;
        std::uint64_t entryId = 0;  // the runner's id of this sequence
        WaitKind wait = WaitKind::None;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // `co_await child();` inside a sequence starts the child for the same component and
    // resumes the parent once the child has finished.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_ = nullptr;
};

struct Sequence::ChildAwaiter {
    Sequence child;
    std::shared_ptr<bool> done;  // the child's, kept while the parent waits
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Sequence::ChildAwaiter Sequence::operator co_await() && { return ChildAwaiter{std::move(*this), nullptr}; }

// What a sequence can wait for: `co_await wait::seconds(0.5f);`
namespace wait {

// Small, as it stays in the waiting sequence's frame; a condition has an awaiter of its own.
struct Awaiter {
    WaitKind kind;
    double amount = 0;
    bool absolute = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

struct ConditionAwaiter {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

inline Awaiter seconds(double s) { return {WaitKind::GameTime, s, false}; }
inline Awaiter realSeconds(double s) { return {WaitKind::RealTime, s, false}; }
inline Awaiter frame() { return {WaitKind::Frame, 0, false}; }
inline Awaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, false}; }
inline ConditionAwaiter until(std::function<bool()> condition) { return {std::move(condition)}; }
// Waits until game time reaches an absolute moment (repeating operations keep their beat).
inline Awaiter gameTimeReaches(double moment) { return {WaitKind::GameTime, moment, true}; }

}  // namespace wait

using SequenceId = std::uint64_t;

class SequenceRunner {
public:
    explicit SequenceRunner(const Time& time) : time_(time) {}
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Runs the sequence at once up to its first wait; returns 0 if it finished there.
    SequenceId start(Component* owner, Sequence sequence, std::string name = {});
    void stop(SequenceId id);
    void stopOwner(Component* owner);
    void stopNamed(Component* owner, const std::string& name);
    bool isRunning(SequenceId id) const;
    bool hasNamed(const Component* owner, const std::string& name) const;
    std::size_t count() const;

    // Frame-loop slots: after the frame calls, and at the end of the frame.
    void resumeFrame();
    void resumeEndOfFrame();

    const Time& time() const { return time_; }
    std::uint64_t nextSerial() { return serial_++; }

private:
    struct Entry {
        // What the frame slots read first, together.
        SequenceId id = 0;
        std::uint64_t serial = 0;
        Sequence::Handle handle = nullptr;
        bool running = false;
        bool finished = false;
        SequenceId child = 0;  // the child sequence it awaits, which ends with it
        Component* owner = nullptr;
        std::string name;
        std::shared_ptr<bool> done;
    };
    friend struct Sequence::ChildAwaiter;

    // A wait for a moment of game or real time, in a min-heap by moment (then id).
    struct Timed {
        double until;
        SequenceId id;
        Entry* entry;
    };
    // Waiting sequences in id order (the order they started in), kept with a note of whether
    // appending kept that order.
    struct Waiters {
        std::vector<Entry*> list;
        bool sorted = true;
        void add(Entry* e) {
            if (!list.empty() && list.back()->id > e->id) sorted = false;
            list.push_back(e);
        }
    };

    // Entries live in blocks so that those started together lie together, and a frame walking
    // them in order reads memory front to back; finished ones are reused.
    Entry* allocate();
    void release(Entry* e);
    Entry* launch(Component* owner, Sequence::Handle h, std::string name, SequenceId parent = 0);
    Entry* find(SequenceId id);
    void resume(Entry& e);
    void enlist(Entry& e);
    void report(Entry& e);
    void finish(Entry& e);
    bool ready(Entry& e);
    void sweep();

    const Time& time_;
    std::vector<Entry*> entries_;  // in id order
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    std::vector<Entry*> free_;
    // Every suspended sequence is in the one place its wait puts it, so a frame touches only
    // those that may be due: frame waits all, timed waits only once their moment came,
    // conditions and children (which can change at any time) all.
    Waiters frameWaits_, polled_;
    std::vector<Timed> gameWaits_, realWaits_;
    std::vector<Entry*> frameNow_, polledNow_, timedNow_;  // scratch of resumeFrame
    SequenceId nextId_ = 1;
    std::uint64_t serial_ = 0;
    int depth_ = 0;
    // Let the frame slots skip whole passes over the list when there is nothing for them.
    bool sweepNeeded_ = false;
    bool endOfFrameWaiting_ = false;
};

// Inline: it runs on every wait of every sequence.
inline void wait::Awaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    const Time& t = p.runner->time();
    p.wait = kind;
    p.waitFrame = t.frameCount();
    switch (kind) {
        case WaitKind::GameTime: p.until = absolute ? amount : t.time() + amount; break;
        case WaitKind::RealTime: p.until = t.realtime() + amount; break;
        default: p.until = amount; break;
    }
}

}  // namespace host
