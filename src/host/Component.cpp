/*
 * Ties a component to its object's world, which runs its timed sequences and is told when it is
 * switched on or off. Repeating calls are sequences too: a loop coroutine goes through the same
 * start check as the others and is later found by owner and prefixed name. Event listeners are
 * held as subscriptions, cancelled on destruction.
 */
#include "host/Component.h"

#include "host/Handle.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/World.h"

namespace host {

namespace {
Sequence repeatLoop(double firstAt, double interval, std::function<void()> op) {
    double next = firstAt;
    for (;;) {
        co_await wait::gameTimeReaches(next);
        op();
        // Keeps the beat of the schedule, not of the frames that happened to run it.
        next += interval > 0 ? interval : 0;
        // With no interval `next` stays in the past, so this wait is what spaces the calls a frame
        // apart.
        if (interval <= 0) co_await wait::frame();
    }
}
}  // namespace

void registerSubscription(Component* owner, Subscription subscription) {
    owner->subscriptions_.push_back(std::move(subscription));
}

int Component::nextInstanceId() {
    static int next = 0;
    return ++next;
}

// Cancelling is harmless when an event died first, as its subscription holds the listener list
// weakly.
Component::~Component() {
    HandleSlots::release(handleSlot_);
    for (auto& s : subscriptions_) s.cancel();
}

// Needs an attached component: `object_` is not checked here.
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before attachment only the flag changes.
    if (object_) object_->world().componentEnabledChanged(*this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !pendingDestroy_ && object_ && object_->activeInHierarchy();
}

std::string Component::describe() const {
    return std::string(typeName()) + " on " + (object_ ? object_->path() : std::string("(no object)"));
}

SequenceId Component::startSequence(Sequence sequence, std::string name) {
    // Hiding an object stops its sequences, so none may start while it is hidden either;
    // the refused coroutine is destroyed with `sequence`.
    if (!object_ || !object_->activeInHierarchy()) {
        log("cannot start a sequence of " + describe() + ": its object is hidden");
        return 0;
    }
    return world().sequences().start(this, std::move(sequence), std::move(name));
}

void Component::stopSequence(SequenceId id) { world().sequences().stop(id); }

void Component::stopAllSequences() { world().sequences().stopOwner(this); }

void Component::repeat(const std::string& name, float first, float interval, std::function<void()> op) {
    // At time 10, first 2 and interval 0.5 give calls due at 12, 12.5 and 13.
    double at = world().time().time() + first;
    startSequence(repeatLoop(at, interval, std::move(op)), "repeat:" + name);
}

void Component::cancelRepeat(const std::string& name) { world().sequences().stopNamed(this, "repeat:" + name); }

bool Component::isRepeating(const std::string& name) const {
    return world().sequences().hasNamed(this, "repeat:" + name);
}

}  // namespace host
