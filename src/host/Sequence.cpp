#include "host/Sequence.h"

#include <algorithm>

#include "host/Component.h"
#include "host/Log.h"
#include "host/Time.h"

namespace host {

namespace {
// Frame times summed in floating point land a hair short of round numbers.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

bool Sequence::ChildAwaiter::await_suspend(Handle parent) {
    SequenceRunner* runner = parent.promise().runner;
    SequenceRunner::Entry* entry =
        runner->launch(parent.promise().owner, child.release(), {}, parent.promise().entryId);
    if (!entry) return false;  // finished at once: carry on without suspending
    auto& p = parent.promise();
    p.wait = WaitKind::Child;
    p.childDone = entry->done;
    p.waitFrame = runner->time().frameCount();
    return true;
}

void wait::Awaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    const Time& t = p.runner->time();
    p.wait = kind;
    p.waitFrame = t.frameCount();
    switch (kind) {
        case WaitKind::GameTime: p.until = absolute ? amount : t.time() + amount; break;
        case WaitKind::RealTime: p.until = t.realtime() + amount; break;
        case WaitKind::Until: p.condition = std::move(condition); break;
        default: p.until = amount; break;
    }
}

SequenceRunner::~SequenceRunner() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

SequenceId SequenceRunner::start(Component* owner, Sequence sequence, std::string name) {
    Sequence::Handle h = sequence.release();
    if (!h) return 0;
    Entry* e = launch(owner, h, std::move(name));
    return e ? e->id : 0;
}

SequenceRunner::Entry* SequenceRunner::launch(Component* owner, Sequence::Handle h, std::string name,
                                              SequenceId parent) {
    auto entry = std::make_unique<Entry>();
    Entry* e = entry.get();
    e->id = nextId_++;
    e->owner = owner;
    e->handle = h;
    e->name = std::move(name);
    e->done = std::make_shared<bool>(false);
    h.promise().runner = this;
    h.promise().owner = owner;
    h.promise().entryId = e->id;
    entries_.push_back(std::move(entry));
    // Linked before the child's first run, so stopping the parent from in there ends it too.
    if (Entry* up = parent ? find(parent) : nullptr) up->child = e->id;
    resume(*e);
    if (Entry* up = parent ? find(parent) : nullptr; up && e->finished) up->child = 0;
    return e->finished ? nullptr : e;
}

SequenceRunner::Entry* SequenceRunner::find(SequenceId id) {
    for (auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

void SequenceRunner::resume(Entry& e) {
    auto& p = e.handle.promise();
    if (p.error) {  // its wait condition failed
        report(e);
        return;
    }
    p.wait = WaitKind::None;
    if (p.condition) p.condition = nullptr;
    if (p.childDone) p.childDone.reset();
    e.child = 0;
    e.running = true;
    depth_++;
    e.handle.resume();
    depth_--;
    e.running = false;
    e.serial = serial_++;
    if (p.error) {
        report(e);
        return;
    }
    if (e.finished || e.handle.done())
        finish(e);
    else if (p.wait == WaitKind::EndOfFrame)
        endOfFrameWaiting_ = true;
}

void SequenceRunner::report(Entry& e) {
    auto& p = e.handle.promise();
    std::string what = "unknown error";
    try {
        std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    log("sequence of " + (e.owner ? e.owner->describe() : std::string("the engine")) + " failed: " + what);
    p.error = nullptr;
    finish(e);
}

void SequenceRunner::finish(Entry& e) {
    if (e.finished && !e.handle) return;
    e.finished = true;
    *e.done = true;
    sweepNeeded_ = true;
    // A child it awaits is part of its work and ends with it.
    if (e.child) {
        Entry* c = find(e.child);
        e.child = 0;
        if (c && !c->finished) finish(*c);
    }
    if (e.running) return;  // destroyed once it has suspended
    if (e.handle) {
        auto h = e.handle;
        e.handle = nullptr;
        h.destroy();
    }
}

bool SequenceRunner::ready(Entry& e) {
    auto& p = e.handle.promise();
    if (p.waitFrame >= time_.frameCount()) return false;
    switch (p.wait) {
        case WaitKind::GameTime: return time_.time() + kTimeSlack >= p.until;
        case WaitKind::RealTime: return time_.realtime() + kTimeSlack >= p.until;
        case WaitKind::Frame: return true;
        case WaitKind::Until:
            if (!p.condition) return true;
            // A failing condition fails its sequence, not the frame loop.
            try {
                return p.condition();
            } catch (...) {
                p.error = std::current_exception();
                return true;
            }
        case WaitKind::Child: return !p.childDone || *p.childDone;
        case WaitKind::None:
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void SequenceRunner::resumeFrame() {
    const std::uint64_t limit = serial_;
    depth_++;  // entries stay in place while the slot walks them
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->finished || e->running || e->serial >= limit) continue;
        if (ready(*e)) resume(*e);
    }
    depth_--;
    sweep();
}

void SequenceRunner::resumeEndOfFrame() {
    if (!endOfFrameWaiting_) return;
    endOfFrameWaiting_ = false;
    const std::uint64_t limit = serial_;
    depth_++;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->finished || e->running || e->serial >= limit) continue;
        if (e->handle.promise().wait == WaitKind::EndOfFrame) resume(*e);
    }
    depth_--;
    sweep();
}

void SequenceRunner::sweep() {
    if (depth_ > 0 || !sweepNeeded_) return;
    for (auto& e : entries_)
        if (e->finished && e->handle && !e->running) finish(*e);
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished && !e->handle; });
    sweepNeeded_ = false;
}

void SequenceRunner::stop(SequenceId id) {
    for (auto& e : entries_)
        if (e->id == id && !e->finished) finish(*e);
    sweep();
}

void SequenceRunner::stopOwner(Component* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->owner == owner && !entries_[i]->finished) finish(*entries_[i]);
    sweep();
}

void SequenceRunner::stopNamed(Component* owner, const std::string& name) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.owner == owner && !e.finished && e.name == name) finish(e);
    }
    sweep();
}

bool SequenceRunner::isRunning(SequenceId id) const {
    for (auto& e : entries_)
        if (e->id == id) return !e->finished;
    return false;
}

bool SequenceRunner::hasNamed(const Component* owner, const std::string& name) const {
    for (auto& e : entries_)
        if (e->owner == owner && !e->finished && e->name == name) return true;
    return false;
}

std::size_t SequenceRunner::count() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e->finished ? 0 : 1;
    return n;
}

}  // namespace host
