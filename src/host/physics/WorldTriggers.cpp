// Trigger events: who is inside which trigger, step by step, and the overlaps and contacts
// that removals and disabling end between steps.
#include <algorithm>
#include <functional>

#include "host/physics/World.h"
#include "host/physics/WorldCommon.h"

namespace host::physics {

using namespace detail;

void World::relist(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after) {
    reverseStale_ = true;
    for (uint64_t key : before) {
        --listed_[keyHigh(key)];
        --listed_[keyLow(key)];
    }
    for (uint64_t key : after) {
        ++listed_[keyHigh(key)];
        ++listed_[keyLow(key)];
    }
}

// Pairs of a list whose other half is `id`: keys of `reversed` are (second, first) pairs.
void World::endOverlaps(ColliderId id) {
    // Most colliders touch nothing and need no look at the pair lists at all.
    if (listed_[id] == 0) return;
    if (reverseStale_) {
        auto reverse = [](const std::vector<uint64_t>& from, std::vector<uint64_t>& to) {
            to.clear();
            for (uint64_t key : from) to.push_back(pairKey(keyLow(key), keyHigh(key)));
            std::sort(to.begin(), to.end());
        };
        reverse(prevInside_, insideReversed_);
        reverse(prevContacts_, contactsReversed_);
        reverseStale_ = false;
    }
    // The pairs naming `id` on either side, found by range (a walk over every pair for every
    // removed collider made removing many colliders quadratic); they are struck out here and
    // swept from the lists once, at the next step.
    auto named = [id](const std::vector<uint64_t>& list, const std::vector<uint64_t>& reversed,
                      std::vector<uint64_t>& out) {
        out.clear();
        for (auto it = std::lower_bound(list.begin(), list.end(), pairKey(id, 0));
             it != list.end() && keyHigh(*it) == id; ++it)
            out.push_back(*it);
        for (auto it = std::lower_bound(reversed.begin(), reversed.end(), pairKey(id, 0));
             it != reversed.end() && keyHigh(*it) == id; ++it)
            out.push_back(pairKey(keyLow(*it), id));
        std::sort(out.begin(), out.end());
    };
    std::vector<uint64_t> keys;
    // Trigger overlaps end now; their exits wait for the next step's list, in pair order.
    named(prevInside_, insideReversed_, keys);
    for (uint64_t key : keys) {
        if (!endedInside_.insert(key).second) continue;
        pendingExits_.push_back(makeTriggerEvent(TriggerEvent::Phase::Exit, keyHigh(key), keyLow(key)));
        --listed_[keyHigh(key)];
        --listed_[keyLow(key)];
    }
    named(prevContacts_, contactsReversed_, keys);
    for (uint64_t key : keys) {
        if (!endedContacts_.insert(key).second) continue;
        --listed_[keyHigh(key)];
        --listed_[keyLow(key)];
    }
}

void World::sweepEnded() {
    if (endedInside_.empty() && endedContacts_.empty()) return;
    std::erase_if(prevInside_, [this](uint64_t key) { return endedInside_.count(key) != 0; });
    std::erase_if(prevContacts_, [this](uint64_t key) { return endedContacts_.count(key) != 0; });
    endedInside_.clear();
    endedContacts_.clear();
    reverseStale_ = true;
}
TriggerEvent World::makeTriggerEvent(TriggerEvent::Phase phase, ColliderId trigger, ColliderId other) const {
    TriggerEvent e;
    e.phase = phase;
    e.trigger = trigger;
    e.other = other;
    const Collider& t = *findCollider(trigger);
    const Collider& o = *findCollider(other);
    e.triggerBody = t.body;
    e.otherBody = o.body;
    e.triggerUser = t.desc.user;
    e.otherUser = o.desc.user;
    e.triggerBodyUser = findBody(t.body)->user;
    e.otherBodyUser = findBody(o.body)->user;
    return e;
}

std::vector<ColliderId> World::triggerOverlaps(ColliderId trigger) const {
    std::vector<ColliderId> out;
    auto it = std::lower_bound(prevInside_.begin(), prevInside_.end(), pairKey(trigger, 0));
    for (; it != prevInside_.end() && keyHigh(*it) == trigger; ++it)
        if (!endedInside_.count(*it)) out.push_back(keyLow(*it));
    return out;
}

TriggerEvent World::insideRecord(const Proxy& trigger, const Proxy& other) const {
    TriggerEvent e;
    e.trigger = trigger.id;
    e.other = other.id;
    const Collider& t = colliders_[trigger.collider];
    const Collider& o = colliders_[other.collider];
    e.triggerBody = t.body;
    e.otherBody = o.body;
    e.triggerUser = t.desc.user;
    e.otherUser = o.desc.user;
    e.triggerBodyUser = bodies_[trigger.body].user;
    e.otherBodyUser = bodies_[other.body].user;
    return e;
}

bool World::byPair(const TriggerEvent& a, const TriggerEvent& b) {
    return a.trigger != b.trigger ? a.trigger < b.trigger : a.other < b.other;
}

void World::updateTriggers() {
    // Everything an event needs is gathered here, in storage order; only then sorted by ids.
    insideNow_.clear();
    // The pairs' colliders and bodies lie all over storage in a large world: ask for those of a
    // few pairs ahead while testing this one.
    const size_t pairCount = triggerPairs_.size();
    for (size_t k = 0; k < pairCount; ++k) {
        if (k + kPrefetchAhead < pairCount) {
            const auto [pt, po] = triggerPairs_[k + kPrefetchAhead];
            for (const Proxy* p : {&proxies_[pt], &proxies_[po]}) {
                prefetch(&colliders_[p->collider]);
                prefetch(&colliders_[p->collider].desc);
                prefetch(&bodies_[p->body].user);
            }
        }
        const auto [t, o] = triggerPairs_[k];
        const Proxy& trigger = proxies_[t];
        const Proxy& other = proxies_[o];
        if (overlap(colliders_[trigger.collider].shape, colliders_[other.collider].shape))
            insideNow_.push_back(insideRecord(trigger, other));
    }
    insideNow_.insert(insideNow_.end(), staticInside_.begin(), staticInside_.end());
    // Sorted by small keys rather than moving the records themselves.
    insideOrder_.clear();
    for (uint32_t k = 0; k < insideNow_.size(); ++k)
        insideOrder_.emplace_back(pairKey(insideNow_[k].trigger, insideNow_[k].other), k);
    // Stable, so records listed twice keep their order as a sort by (key, index) would.
    radixSort(
        insideOrder_, insideScratch_, [](const std::pair<uint64_t, uint32_t>& x) { return x.first; },
        std::less<std::pair<uint64_t, uint32_t>>());

    size_t i = 0, j = 0;
    nextInside_.clear();
    while (i < prevInside_.size() || j < insideOrder_.size()) {
        uint64_t now = j < insideOrder_.size() ? insideOrder_[j].first : 0;
        if (j == insideOrder_.size() || (i < prevInside_.size() && prevInside_[i] < now)) {
            uint64_t k = prevInside_[i++];
            triggerEvents_.push_back(makeTriggerEvent(TriggerEvent::Phase::Exit, keyHigh(k), keyLow(k)));
            continue;
        }
        TriggerEvent e = insideNow_[insideOrder_[j++].second];
        if (!nextInside_.empty() && nextInside_.back() == now) continue;  // listed twice
        if (i < prevInside_.size() && prevInside_[i] == now) {
            ++i;
            e.phase = TriggerEvent::Phase::Stay;
        } else {
            e.phase = TriggerEvent::Phase::Enter;
        }
        triggerEvents_.push_back(e);
        nextInside_.push_back(now);
    }
    relist(prevInside_, nextInside_);
    prevInside_.swap(nextInside_);
}

}  // namespace host::physics
