// Narrowphase: the candidate pairs tested shape against shape, contacts made ready for the
// solver, and collision events for contacts that begin.
#include <algorithm>
#include <functional>

#include "host/physics/World.h"
#include "host/physics/WorldCommon.h"

namespace host::physics {

using namespace detail;

void World::narrowphase() {
    contacts_.clear();
    contactKeys_.clear();
    const float margin = settings_.contactMargin;
    // Trigger pairs (trigger first) and solid pairs are told apart in a pass of their own,
    // without a branch: in a large world which is which follows no pattern. The solid ones are
    // kept in place at the front of the list, in the order found.
    triggerPairs_.resize(pairCount_);
    size_t solid = 0, triggers = 0;
    {
        std::pair<uint32_t, uint32_t>* out = triggerPairs_.data();
        for (size_t k = 0; k < pairCount_; ++k) {
            const auto [i, j] = pairs_[k];
            const uint8_t fa = proxies_[i].flags, fb = proxies_[j].flags;
            const bool trigger = ((fa | fb) & kTriggerFlag) != 0;
            // Turned round when the second is the trigger, by the bits (no branch).
            const uint32_t flip = (i ^ j) & (0u - uint32_t((fb & kTriggerFlag) != 0));
            out[triggers] = {i ^ flip, j ^ flip};
            triggers += trigger;
            pairs_[solid] = {i, j};
            solid += !trigger;
        }
        triggerPairs_.resize(triggers);
    }
    for (size_t k = 0; k < solid; ++k) {
        if (k + kPrefetchAhead < solid) {
            const auto [pi, pj] = pairs_[k + kPrefetchAhead];
            prefetch(&colliders_[proxies_[pi].collider].shape);
            prefetch(&colliders_[proxies_[pj].collider].shape);
        }
        const auto [i, j] = pairs_[k];
        // The lower id first, chosen by the bits: which one that is follows no pattern.
        const uint32_t flip = (i ^ j) & (0u - uint32_t(proxies_[i].id > proxies_[j].id));
        const Proxy* a = &proxies_[i ^ flip];
        const Proxy* b = &proxies_[j ^ flip];
        Contact c = collide(colliders_[a->collider].shape, colliders_[b->collider].shape);
        uint64_t key = pairKey(a->id, b->id);
        if (c.separation < 0) {
            SolverContact s;
            s.key = key;
            s.a = a->collider;
            s.b = b->collider;
            s.bodyA = a->body;
            s.bodyB = b->body;
            s.normal = c.normal;
            s.point = c.point;
            s.depth = -c.separation;
            contacts_.push_back(s);
            contactKeys_.push_back(key);
        } else if (c.separation <= margin &&
                   std::binary_search(prevContacts_.begin(), prevContacts_.end(), key)) {
            contactKeys_.push_back(key);
        }
    }
    // Each pair is listed once, so the keys are unique and the order is the same as any sort's.
    radixSort(
        contacts_, contactScratch_, [](const SolverContact& x) { return x.key; },
        [](const SolverContact& x, const SolverContact& y) { return x.key < y.key; });
    radixSort(
        contactKeys_, keyScratch_, [](uint64_t k) { return k; }, std::less<uint64_t>());

    // Both lists are in key order, so whether a contact is new is found by walking the last
    // step's list alongside rather than searching it for each contact.
    auto before = prevContacts_.begin();
    const auto beforeEnd = prevContacts_.end();
    for (SolverContact& s : contacts_) {
        const Body& A = bodies_[s.bodyA];
        const Body& B = bodies_[s.bodyB];
        s.rA = s.point - Vec2{A.pose.x, A.pose.z};
        s.rB = s.point - Vec2{B.pose.x, B.pose.z};
        Vec2 t = perp(s.normal);
        float rnA = cross(s.rA, s.normal), rnB = cross(s.rB, s.normal);
        float rtA = cross(s.rA, t), rtB = cross(s.rB, t);
        float kn = A.invMass + B.invMass + A.invInertia * rnA * rnA + B.invInertia * rnB * rnB;
        float kt = A.invMass + B.invMass + A.invInertia * rtA * rtA + B.invInertia * rtB * rtB;
        s.normalMass = kn > 0 ? 1.0f / kn : 0.0f;
        s.tangentMass = kt > 0 ? 1.0f / kt : 0.0f;
        while (before != beforeEnd && *before < s.key) ++before;
        if (before != beforeEnd && *before == s.key) continue;
        const Collider& ca = colliders_[s.a];
        const Collider& cb = colliders_[s.b];
        Vec2 dv = (B.vel + spin(B.angVel, s.rB)) - (A.vel + spin(A.angVel, s.rA));
        CollisionEvent e;
        e.a = ca.id;
        e.b = cb.id;
        e.bodyA = ca.body;
        e.bodyB = cb.body;
        e.userA = ca.desc.user;
        e.userB = cb.desc.user;
        e.bodyUserA = A.user;
        e.bodyUserB = B.user;
        e.pointX = s.point.x;
        e.pointZ = s.point.z;
        e.normalX = s.normal.x;
        e.normalZ = s.normal.z;
        e.relativeSpeed = -dot(dv, s.normal);
        collisionEvents_.push_back(e);
    }
    relist(prevContacts_, contactKeys_);
    prevContacts_.swap(contactKeys_);
}

}  // namespace host::physics
