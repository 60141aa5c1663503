#include "host/Sequence.h"

#include <algorithm>
#include <cmath>

#include "host/Component.h"
#include "host/Log.h"
#include "host/Time.h"

namespace host {

namespace {
// Frame times summed in floating point land a hair short of round numbers.
constexpr double kTimeSlack = 1e-6;

template <class T>
bool byId(const T* a, const T* b) {
    return a->id < b->id;
}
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
    done = entry->done;
    p.childDone = done.get();
    p.waitFrame = runner->time().frameCount();
    return true;
}

void wait::ConditionAwaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.waitFrame = p.runner->time().frameCount();
    p.until = 0;
    p.condition = &condition;
}

SequenceRunner::~SequenceRunner() {
    for (Entry* e : entries_)
        if (e->handle) e->handle.destroy();
}

SequenceRunner::Entry* SequenceRunner::allocate() {
    constexpr std::size_t kBlock = 256;
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<Entry[]>(kBlock));
        // Handed out from the block's front.
        for (std::size_t i = kBlock; i-- > 0;) free_.push_back(&blocks_.back()[i]);
    }
    Entry* e = free_.back();
    free_.pop_back();
    return e;
}

void SequenceRunner::release(Entry* e) {
    *e = Entry{};
    free_.push_back(e);
}

SequenceId SequenceRunner::start(Component* owner, Sequence sequence, std::string name) {
    Sequence::Handle h = sequence.release();
    if (!h) return 0;
    Entry* e = launch(owner, h, std::move(name));
    return e ? e->id : 0;
}

SequenceRunner::Entry* SequenceRunner::launch(Component* owner, Sequence::Handle h, std::string name,
                                              SequenceId parent) {
    Entry* e = allocate();
    e->id = nextId_++;
    e->owner = owner;
    e->handle = h;
    e->name = std::move(name);
    e->done = std::make_shared<bool>(false);
    h.promise().runner = this;
    h.promise().owner = owner;
    h.promise().entryId = e->id;
    entries_.push_back(e);
    // Linked before the child's first run, so stopping the parent from in there ends it too.
    if (Entry* up = parent ? find(parent) : nullptr) up->child = e->id;
    resume(*e);
    if (Entry* up = parent ? find(parent) : nullptr; up && e->finished) up->child = 0;
    return e->finished ? nullptr : e;
}

SequenceRunner::Entry* SequenceRunner::find(SequenceId id) {
    for (Entry* e : entries_)
        if (e->id == id) return e;
    return nullptr;
}

void SequenceRunner::resume(Entry& e) {
    auto& p = e.handle.promise();
    if (p.error) {  // its wait condition failed
        report(e);
        return;
    }
    p.wait = WaitKind::None;
    p.condition = nullptr;
    p.childDone = nullptr;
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
    else if (p.wait == WaitKind::Frame)
        frameWaits_.add(&e);
    else
        enlist(e);
}

namespace {
// Heap order of timed waits: the earliest moment on top, ties by id.
template <class T>
bool later(const T& a, const T& b) {
    return a.until > b.until || (a.until == b.until && a.id > b.id);
}
}  // namespace

void SequenceRunner::enlist(Entry& e) {
    auto& p = e.handle.promise();
    switch (p.wait) {
        case WaitKind::Frame: frameWaits_.add(&e); break;
        case WaitKind::GameTime:
        case WaitKind::RealTime: {
            // A moment that is not a number never comes (and would break the heap's order).
            if (std::isnan(p.until)) break;
            std::vector<Timed>& heap = p.wait == WaitKind::GameTime ? gameWaits_ : realWaits_;
            heap.push_back({p.until, e.id, &e});
            std::push_heap(heap.begin(), heap.end(), later<Timed>);
            break;
        }
        case WaitKind::Until:
        case WaitKind::Child: polled_.add(&e); break;
        case WaitKind::EndOfFrame: endOfFrameWaiting_ = true; break;
        case WaitKind::None: break;
    }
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
            if (!p.condition || !*p.condition) return true;
            // A failing condition fails its sequence, not the frame loop.
            try {
                return (*p.condition)();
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
    // This frame's candidates: every frame wait and polled wait, and the timed waits whose
    // moment has come. Those resumed, and those not ready, go back into the lists as they are
    // met, so what a sequence starts or waits for from here on waits for the next frame.
    auto take = [](Waiters& w, std::vector<Entry*>& into) {
        into.clear();
        into.swap(w.list);
        if (!w.sorted) std::sort(into.begin(), into.end(), byId<Entry>);
        w.sorted = true;
    };
    take(frameWaits_, frameNow_);
    take(polled_, polledNow_);
    timedNow_.clear();
    auto due = [&](std::vector<Timed>& heap, double now) {
        while (!heap.empty() && heap.front().until <= now + kTimeSlack) {
            std::pop_heap(heap.begin(), heap.end(), later<Timed>);
            timedNow_.push_back(heap.back().entry);
            heap.pop_back();
        }
    };
    due(gameWaits_, time_.time());
    due(realWaits_, time_.realtime());
    std::sort(timedNow_.begin(), timedNow_.end(), byId<Entry>);

    // Walked together in id order, which is the order the sequences started in.
    auto visit = [&](Entry* e) {
        // Finished ones leave the lists at the next sweep; one already resumed or running has
        // listed itself again.
        if (e->finished || e->running || e->serial >= limit) return;
        if (ready(*e))
            resume(*e);
        else
            enlist(*e);
    };
    const std::size_t frames = frameNow_.size(), polled = polledNow_.size(), timed = timedNow_.size();
    std::size_t f = 0, q = 0, t = 0;
    if (polled == 0 && timed == 0) {
        // Frame waits only, the common case: ready unless begun on this very frame.
        const std::uint64_t frame = time_.frameCount();
        for (Entry* e : frameNow_) {
            if (e->finished || e->running || e->serial >= limit) continue;
            if (e->handle.promise().waitFrame >= frame)
                frameWaits_.add(e);
            else
                resume(*e);
        }
    } else {
        constexpr SequenceId kEnd = ~SequenceId(0);
        while (f < frames || q < polled || t < timed) {
            const SequenceId a = f < frames ? frameNow_[f]->id : kEnd;
            const SequenceId b = q < polled ? polledNow_[q]->id : kEnd;
            const SequenceId c = t < timed ? timedNow_[t]->id : kEnd;
            if (a < b && a < c)
                visit(frameNow_[f++]);
            else if (b < c)
                visit(polledNow_[q++]);
            else
                visit(timedNow_[t++]);
        }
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
        Entry* e = entries_[i];
        if (e->finished || e->running || e->serial >= limit) continue;
        if (e->handle.promise().wait == WaitKind::EndOfFrame) resume(*e);
    }
    depth_--;
    sweep();
}

void SequenceRunner::sweep() {
    if (depth_ > 0 || !sweepNeeded_) return;
    for (Entry* e : entries_)
        if (e->finished && e->handle && !e->running) finish(*e);
    // Out of the waiting lists before their entries go.
    auto gone = [](const Entry* e) { return e->finished; };
    std::erase_if(frameWaits_.list, gone);
    std::erase_if(polled_.list, gone);
    for (std::vector<Timed>* heap : {&gameWaits_, &realWaits_}) {
        if (std::erase_if(*heap, [](const Timed& w) { return w.entry->finished; }) > 0)
            std::make_heap(heap->begin(), heap->end(), later<Timed>);
    }
    std::erase_if(entries_, [this](Entry* e) {
        if (!e->finished || e->handle) return false;
        release(e);
        return true;
    });
    sweepNeeded_ = false;
}

void SequenceRunner::stop(SequenceId id) {
    for (Entry* e : entries_)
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
    for (Entry* e : entries_)
        if (e->id == id) return !e->finished;
    return false;
}

bool SequenceRunner::hasNamed(const Component* owner, const std::string& name) const {
    for (Entry* e : entries_)
        if (e->owner == owner && !e->finished && e->name == name) return true;
    return false;
}

std::size_t SequenceRunner::count() const {
    std::size_t n = 0;
    for (Entry* e : entries_) n += e->finished ? 0 : 1;
    return n;
}

}  // namespace host
