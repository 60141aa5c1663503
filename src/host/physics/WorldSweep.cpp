// Swept motion: bodies that could pass through a thin collider in one step are stopped at
// their first touch along the way.
#include <algorithm>
#include <cmath>

#include "host/physics/World.h"
#include "host/physics/WorldCommon.h"

namespace host::physics {

using namespace detail;

namespace {

constexpr int kSweepMaxSamples = 256;
// Each refinement halves the interval, so five narrow it to 1/32 of a sample step.
constexpr int kSweepRefinements = 5;

// Yaw blends along the wrapped difference, so a turn across the wrap point is not taken the long
// way round.
Pose lerpPose(const Pose& a, const Pose& b, float t) {
    float turn = wrapYaw(b.yaw - a.yaw);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, wrapYaw(a.yaw + turn * t)};
}

}  // namespace

// Tests each body in fastBodies_ at sample poses between its recorded start and its current pose,
// and pulls it back to the first pose that hits. Other bodies are tested where they stand now, not
// along their own motion. Velocity is left unchanged, and a body with no hit keeps its end pose.
void World::sweepFastBodies(float dt) {
    (void)dt;
    std::vector<uint32_t> own, candidates;
    std::vector<WorldShape> shapes;
    std::vector<float> startSeparation;
    for (const FastBody& fast : fastBodies_) {
        const uint32_t bi = fast.body;
        Body& b = bodies_[bi];
        own.clear();
        // An inside-out box, so the first merge yields just the first collider's box.
        Aabb sweep{kInf, kInf, -kInf, -kInf};
        for (ColliderId id : b.colliders) {
            const Collider& c = colliders_[colliderSlot_[id]];
            if (!c.enabled || c.trigger) continue;
            own.push_back(colliderSlot_[id]);
            sweep = merge(sweep, proxies_[c.proxy].box);
        }
        if (own.empty()) continue;

        candidates.clear();
        grid_.visit(sweep, [&](uint32_t p) { candidates.push_back(p); });
        staticGrid_.visit(sweep, [&](uint32_t p) { candidates.push_back(p); });
        // A proxy may be reported more than once; sorting brings duplicates together for unique
        // and fixes the order of the tests.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        size_t kept = 0;
        float thinnest = kInf;
        for (uint32_t p : candidates) {
            const Proxy& q = proxies_[p];
            if (q.body == bi || (q.flags & kTriggerFlag) || !boxesOverlap(q.box, sweep)) continue;
            // Compacts in place: kept never passes the read position, so no unread entry is
            // overwritten.
            candidates[kept++] = p;
            thinnest = std::min(thinnest, thickness(colliders_[q.collider].shape));
        }
        candidates.resize(kept);
        if (candidates.empty()) continue;

        float spacing = kSweepShare * (b.thickness + thinnest);
        // An upper bound on how far any point of the body travels: the centre's path plus the arc
        // at its reach.
        float motion = (length(b.vel) + std::fabs(b.angVel) * b.reach) * dt;
        // The negated test also rejects NaN and keeps zero out of the division below. Motion
        // within one spacing needs no sampling; with spacing 0.1 and motion 0.35, four samples are
        // taken.
        if (!(spacing > 0) || motion <= spacing) continue;
        int samples = std::min(kSweepMaxSamples, int(std::ceil(motion / spacing)));

        // Pairs already overlapping at the start only count as a hit when they sink deeper, so a
        // body resting against a wall cannot be launched through it.
        const Pose start = fast.start, end = b.pose;
        startSeparation.assign(own.size() * candidates.size(), 0.0f);
        Rot startRot = rotationDeg(start.yaw);
        for (size_t k = 0; k < own.size(); ++k) {
            WorldShape s = place(colliders_[own[k]].desc, start, startRot);
            for (size_t m = 0; m < candidates.size(); ++m) {
                // One row per own collider, one column per candidate; hitsAt must index it the
                // same way.
                startSeparation[k * candidates.size() + m] =
                    separation(s, colliders_[proxies_[candidates[m]].collider].shape);
            }
        }
        const float tolerance = settings_.contactMargin;
        auto hitsAt = [&](float t) {
            Pose p = lerpPose(start, end, t);
            Rot r = rotationDeg(p.yaw);
            for (size_t k = 0; k < own.size(); ++k) {
                WorldShape s = place(colliders_[own[k]].desc, p, r);
                for (size_t m = 0; m < candidates.size(); ++m) {
                    const WorldShape& other = colliders_[proxies_[candidates[m]].collider].shape;
                    if (!heightsOverlap(s, other)) continue;
                    float before = startSeparation[k * candidates.size() + m];
                    // With a tolerance of 0.01, a pair starting at -0.02 hits only below -0.03,
                    // while a pair that started apart hits at any overlap.
                    float limit = before < 0 ? before - tolerance : 0.0f;
                    if (separation(s, other) < limit) return true;
                }
            }
            return false;
        };
        for (int i = 1; i <= samples; ++i) {
            float hi = float(i) / float(samples);
            if (!hitsAt(hi)) continue;
            float lo = float(i - 1) / float(samples);
            // Bisection keeps lo free of hits and hi hitting, so the final pose at hi still
            // touches.
            for (int r = 0; r < kSweepRefinements; ++r) {
                float mid = (lo + hi) * 0.5f;
                if (hitsAt(mid)) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            // Stop at the first touch; the contact solver takes it from there.
            b.pose = lerpPose(start, end, hi);
            // The rotation must match the new yaw before the colliders are placed again.
            b.rot = rotationDeg(b.pose.yaw);
            placeColliders(b);
            break;
        }
    }
}

}  // namespace host::physics
