// Contact solver: impulses that stop the approach and friction, then pushes that take
// overlapping bodies apart.
#include <algorithm>

#include "host/physics/World.h"
#include "host/physics/WorldCommon.h"

namespace host::physics {

using namespace detail;

// Works in two stages over contacts_. The first changes only velocities, contact by contact, each
// seeing what the ones before it left behind, so the order of contacts_ affects the result. The
// second gathers position pushes in corrections_ and moves the bodies once at the end, leaving
// velocities alone.
void World::solve() {
    const float friction = settings_.friction;
    for (int it = 0; it < settings_.velocityIterations; ++it) {
        for (SolverContact& s : contacts_) {
            Body& A = bodies_[s.bodyA];
            Body& B = bodies_[s.bodyB];
            // Normal: no bounce, only stop the approach.
            Vec2 dv = (B.vel + spin(B.angVel, s.rB)) - (A.vel + spin(A.angVel, s.rA));
            float lambda = -dot(dv, s.normal) * s.normalMass;
            // The running total is clamped, not this step's share, so a later iteration may take
            // back part of an earlier push. With 3 accumulated and a lambda of -5, the total
            // becomes 0 and -3 is applied.
            float total = std::max(s.normalImpulse + lambda, 0.0f);
            lambda = total - s.normalImpulse;
            s.normalImpulse = total;
            Vec2 impulse = s.normal * lambda;
            A.vel -= impulse * A.invMass;
            A.angVel -= A.invInertia * cross(s.rA, impulse);
            B.vel += impulse * B.invMass;
            B.angVel += B.invInertia * cross(s.rB, impulse);

            // Friction, bounded by the normal impulse so far.
            Vec2 t = perp(s.normal);
            // Measured again because the normal impulse has just changed both velocities.
            dv = (B.vel + spin(B.angVel, s.rB)) - (A.vel + spin(A.angVel, s.rA));
            float limit = friction * s.normalImpulse;
            float slide = -dot(dv, t) * s.tangentMass;
            float totalT = std::clamp(s.tangentImpulse + slide, -limit, limit);
            slide = totalT - s.tangentImpulse;
            s.tangentImpulse = totalT;
            impulse = t * slide;
            A.vel -= impulse * A.invMass;
            A.angVel -= A.invInertia * cross(s.rA, impulse);
            B.vel += impulse * B.invMass;
            B.angVel += B.invInertia * cross(s.rB, impulse);
        }
    }

    // Push overlapping bodies apart by their depths, shared by inverse mass. Iterated so a body
    // wedged between several others settles on a compromise instead of the last contact's say.
    corrections_.resize(bodies_.size());
    scratch_.clear();
    for (const SolverContact& s : contacts_) {
        for (uint32_t bi : {s.bodyA, s.bodyB}) {
            Body& b = bodies_[bi];
            // The stamp lets a body in several contacts enter scratch_ once. Immovable bodies are
            // skipped, so their corrections_ entries may hold old values and must not be read
            // below.
            if (b.invMass == 0 || b.stamp == stamp_) continue;
            b.stamp = stamp_;
            corrections_[bi] = {};
            scratch_.push_back(bi);
        }
    }
    if (scratch_.empty()) return;
    for (int it = 0; it < settings_.positionIterations; ++it) {
        for (const SolverContact& s : contacts_) {
            const Body& A = bodies_[s.bodyA];
            const Body& B = bodies_[s.bodyB];
            float w = A.invMass + B.invMass;
            if (w == 0) continue;
            Vec2 moved = (B.invMass > 0 ? corrections_[s.bodyB] : Vec2{}) -
                         (A.invMass > 0 ? corrections_[s.bodyA] : Vec2{});
            // Depth and normal stay as given; only the movement so far along the normal is
            // subtracted. With depth 0.1 and both inverse masses 1, w is 2 and each body moves
            // 0.05.
            float remaining = s.depth - dot(moved, s.normal);
            if (remaining <= 0) continue;
            float lambda = remaining / w;
            if (A.invMass > 0) corrections_[s.bodyA] -= s.normal * (lambda * A.invMass);
            if (B.invMass > 0) corrections_[s.bodyB] += s.normal * (lambda * B.invMass);
        }
    }
    for (uint32_t bi : scratch_) {
        Body& b = bodies_[bi];
        Vec2 d = corrections_[bi];
        if (d.x == 0 && d.z == 0) continue;
        b.pose.x += d.x;
        b.pose.z += d.z;
        // Has to follow the pose change, since the colliders are placed from the pose.
        placeColliders(b);
        for (ColliderId id : b.colliders) markLoose(colliders_[colliderSlot_[id]]);
    }
}

}  // namespace host::physics
