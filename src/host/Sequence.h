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

namespace host {

class Component;
class SequenceRunner;
class Time;

enum class WaitKind { None, GameTime, RealTime, Frame, EndOfFrame, Until, Child };

class Sequence {
public:
    struct promise_type {
        SequenceRunner* runner = nullptr;
        Component* owner = nullptr;
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::uint64_t waitFrame = 0;
        std::function<bool()> condition;
        std::shared_ptr<bool> childDone;
        std::exception_ptr error;
        std::uint64_t entryId = 0;  // the runner's id of this sequence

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
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Sequence::ChildAwaiter Sequence::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// What a sequence can wait for: `co_await wait::seconds(0.5f);`
namespace wait {

struct Awaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> condition;
    bool absolute = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

inline Awaiter seconds(double s) { return {WaitKind::GameTime, s, {}, false}; }
inline Awaiter realSeconds(double s) { return {WaitKind::RealTime, s, {}, false}; }
inline Awaiter frame() { return {WaitKind::Frame, 0, {}, false}; }
inline Awaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}, false}; }
inline Awaiter until(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition), false}; }
// Waits until game time reaches an absolute moment (repeating operations keep their beat).
inline Awaiter gameTimeReaches(double moment) { return {WaitKind::GameTime, moment, {}, true}; }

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
        SequenceId id = 0;
        SequenceId child = 0;  // the child sequence it awaits, which ends with it
        Component* owner = nullptr;
        Sequence::Handle handle = nullptr;
        std::string name;
        std::uint64_t serial = 0;
        std::shared_ptr<bool> done;
        bool running = false;
        bool finished = false;
    };
    friend struct Sequence::ChildAwaiter;

    Entry* launch(Component* owner, Sequence::Handle h, std::string name, SequenceId parent = 0);
    Entry* find(SequenceId id);
    void resume(Entry& e);
    void report(Entry& e);
    void finish(Entry& e);
    bool ready(Entry& e);
    void sweep();

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    SequenceId nextId_ = 1;
    std::uint64_t serial_ = 0;
    int depth_ = 0;
    // Let the frame slots skip whole passes over the list when there is nothing for them.
    bool sweepNeeded_ = false;
    bool endOfFrameWaiting_ = false;
};

}  // namespace host
