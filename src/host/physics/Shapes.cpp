#include "host/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace host::physics {

namespace {

// c ? a : b by the bits: the compiler makes a branch of the plain conditional, which costs
// dearly where the choice follows no pattern.
float pick(bool c, float a, float b) {
    uint32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    const uint32_t mask = 0u - uint32_t(c);
    const uint32_t r = (ia & mask) | (ib & ~mask);
    float out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}


constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDegenerateSq = 1e-12f;

// Circles and capsules are both a segment swept by a radius (a circle's segment is a point).
struct Round {
    Vec2 a, b;
    float r;
};

Round roundOf(const WorldShape& s) {
    if (s.type == ShapeType::Circle) return {s.c, s.c, s.r};
    Vec2 h = s.v * s.hl;
    return {s.c - h, s.c + h, s.r};
}

float boxRadius(const WorldShape& b, Vec2 w) {
    return b.hx * std::fabs(dot(b.u, w)) + b.hz * std::fabs(dot(b.v, w));
}

Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

Vec2 closestOnSegment(Vec2 a, Vec2 b, Vec2 p) {
    Vec2 d = b - a;
    float len2 = lengthSq(d);
    if (len2 <= kDegenerateSq) return a;
    float t = std::clamp(dot(p - a, d) / len2, 0.0f, 1.0f);
    return a + d * t;
}

// Closest points of segments p1-q1 and p2-q2.
void closestBetweenSegments(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& c1, Vec2& c2) {
    Vec2 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= kDegenerateSq && e <= kDegenerateSq) {
        // both points
    } else if (a <= kDegenerateSq) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = dot(d1, r);
        if (e <= kDegenerateSq) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

float orient(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x); }

bool segmentsCross(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
    float d1 = orient(b0, b1, a0), d2 = orient(b0, b1, a1);
    float d3 = orient(a0, a1, b0), d4 = orient(a0, a1, b1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// One separating-axis candidate: the push of B along +w or -w out of A, whichever is shorter.
void testAxis(Vec2 w, float minA, float maxA, float minB, float maxB, float& bestDepth, Vec2& bestNormal) {
    float forward = maxA - minB;
    float backward = maxB - minA;
    if (forward <= backward) {
        if (forward < bestDepth) {
            bestDepth = forward;
            bestNormal = w;
        }
    } else if (backward < bestDepth) {
        bestDepth = backward;
        bestNormal = -w;
    }
}

void roundAxis(Vec2 w, const Round& A, const Round& B, float& bestDepth, Vec2& bestNormal) {
    float a0 = dot(A.a, w), a1 = dot(A.b, w), b0 = dot(B.a, w), b1 = dot(B.b, w);
    testAxis(w, std::min(a0, a1) - A.r, std::max(a0, a1) + A.r, std::min(b0, b1) - B.r, std::max(b0, b1) + B.r,
             bestDepth, bestNormal);
}

Contact roundRound(const Round& A, const Round& B) {
    Vec2 pa, pb;
    closestBetweenSegments(A.a, A.b, B.a, B.b, pa, pb);
    Vec2 d = pb - pa;
    float dist = length(d);
    bool pointA = lengthSq(A.b - A.a) <= kDegenerateSq;
    bool pointB = lengthSq(B.b - B.a) <= kDegenerateSq;
    Contact c;
    if ((pointA && pointB) || (dist > 1e-5f && !segmentsCross(A.a, A.b, B.a, B.b))) {
        // Apart cores: the closest points give the exact normal and depth.
        c.normal = dist > 0 ? d * (1.0f / dist) : Vec2{1, 0};
        c.separation = dist - A.r - B.r;
        c.point = (pa + c.normal * A.r + pb - c.normal * B.r) * 0.5f;
        return c;
    }
    // Crossing cores: the shortest push is across one of the segments.
    float depth = kInf;
    if (!pointA) roundAxis(perp(normalized(A.b - A.a)), A, B, depth, c.normal);
    if (!pointB) roundAxis(perp(normalized(B.b - B.a)), A, B, depth, c.normal);
    c.separation = -depth;
    c.point = (pa + pb) * 0.5f;
    return c;
}

// Clips the local segment p0-p1 to the box [-hx, hx] x [-hz, hz]; false if it misses.
bool clipToBox(Vec2 p0, Vec2 p1, float hx, float hz, float& t0, float& t1) {
    t0 = 0;
    t1 = 1;
    Vec2 d = p1 - p0;
    auto clip = [&](float p, float q) {
        if (p == 0) return q >= 0;
        float t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
        return true;
    };
    return clip(-d.x, p0.x + hx) && clip(d.x, hx - p0.x) && clip(-d.z, p0.z + hz) && clip(d.z, hz - p0.z);
}

// Box against a round shape, worked out in the box's frame; the normal points box -> round.
Contact boxRound(const WorldShape& box, const Round& R) {
    auto toLocal = [&](Vec2 p) {
        Vec2 d = p - box.c;
        return Vec2{dot(d, box.u), dot(d, box.v)};
    };
    auto toWorldDir = [&](Vec2 d) { return box.u * d.x + box.v * d.z; };
    auto toWorldPoint = [&](Vec2 p) { return box.c + toWorldDir(p); };
    const float hx = box.hx, hz = box.hz;
    Vec2 p0 = toLocal(R.a), p1 = toLocal(R.b);
    Contact c;
    float t0, t1;
    if (clipToBox(p0, p1, hx, hz, t0, t1)) {
        // The core touches the box: the shortest push is along a box axis or across the core.
        float depth = kInf;
        Vec2 n{1, 0};
        auto axis = [&](Vec2 w) {
            float br = hx * std::fabs(w.x) + hz * std::fabs(w.z);
            float s0 = dot(p0, w), s1 = dot(p1, w);
            testAxis(w, -br, br, std::min(s0, s1) - R.r, std::max(s0, s1) + R.r, depth, n);
        };
        axis({1, 0});
        axis({0, 1});
        if (lengthSq(p1 - p0) > kDegenerateSq) axis(perp(normalized(p1 - p0)));
        // The deepest part of the core inside the box, moved halfway between the two surfaces.
        Vec2 q0 = lerp(p0, p1, t0), q1 = lerp(p0, p1, t1);
        float d0 = dot(q0, n), d1 = dot(q1, n);
        Vec2 deepest = std::fabs(d0 - d1) < 1e-4f ? (q0 + q1) * 0.5f : (d0 < d1 ? q0 : q1);
        c.separation = -depth;
        c.normal = toWorldDir(n);
        c.point = toWorldPoint(deepest - n * R.r + n * (depth * 0.5f));
        return c;
    }
    // Apart: the closest pair is a core end against the box or a box corner against the core.
    float best = kInf;
    Vec2 onBox, onCore;
    for (Vec2 p : {p0, p1}) {
        Vec2 q{std::clamp(p.x, -hx, hx), std::clamp(p.z, -hz, hz)};
        float d2 = lengthSq(p - q);
        if (d2 < best) {
            best = d2;
            onBox = q;
            onCore = p;
        }
    }
    for (Vec2 k : {Vec2{-hx, -hz}, Vec2{hx, -hz}, Vec2{hx, hz}, Vec2{-hx, hz}}) {
        Vec2 s = closestOnSegment(p0, p1, k);
        float d2 = lengthSq(s - k);
        if (d2 < best) {
            best = d2;
            onBox = k;
            onCore = s;
        }
    }
    float dist = std::sqrt(best);
    Vec2 n = dist > 0 ? (onCore - onBox) * (1.0f / dist) : normalized(onCore);
    c.separation = dist - R.r;
    c.normal = toWorldDir(n);
    c.point = toWorldPoint((onBox + onCore - n * R.r) * 0.5f);
    return c;
}

// Contact point of two boxes: the incident box's face nearest the reference face, clipped to the
// reference face's width; the points behind the reference face are averaged. n points ref -> inc.
Vec2 boxBoxPoint(const WorldShape& ref, const WorldShape& inc, Vec2 n, bool refAxisIsU) {
    float hN = refAxisIsU ? ref.hx : ref.hz;
    Vec2 axisT = refAxisIsU ? ref.v : ref.u;
    float hT = refAxisIsU ? ref.hz : ref.hx;
    float plane = dot(ref.c, n) + hN;

    float du = dot(inc.u, n), dv = dot(inc.v, n);
    Vec2 faceNormal, edgeDir;
    float faceHalf, edgeHalf;
    if (std::fabs(du) >= std::fabs(dv)) {
        faceNormal = du > 0 ? -inc.u : inc.u;
        faceHalf = inc.hx;
        edgeDir = inc.v;
        edgeHalf = inc.hz;
    } else {
        faceNormal = dv > 0 ? -inc.v : inc.v;
        faceHalf = inc.hz;
        edgeDir = inc.u;
        edgeHalf = inc.hx;
    }
    Vec2 mid = inc.c + faceNormal * faceHalf;
    Vec2 p0 = mid - edgeDir * edgeHalf, p1 = mid + edgeDir * edgeHalf;

    float centre = dot(ref.c, axisT);
    float s0 = dot(p0, axisT) - centre, s1 = dot(p1, axisT) - centre;
    float lo = 0, hi = 1;
    float ds = s1 - s0;
    if (std::fabs(ds) > 1e-9f) {
        float ta = (-hT - s0) / ds, tb = (hT - s0) / ds;
        if (ta > tb) std::swap(ta, tb);
        lo = std::max(lo, ta);
        hi = std::min(hi, tb);
        if (lo > hi) lo = hi = std::clamp((lo + hi) * 0.5f, 0.0f, 1.0f);
    }
    Vec2 q0 = lerp(p0, p1, lo), q1 = lerp(p0, p1, hi);
    Vec2 sum;
    int count = 0;
    for (Vec2 q : {q0, q1}) {
        float depth = plane - dot(q, n);
        if (depth >= 0) {
            sum += q + n * (depth * 0.5f);
            ++count;
        }
    }
    return count > 0 ? sum * (1.0f / static_cast<float>(count)) : (q0 + q1) * 0.5f;
}

Contact boxBox(const WorldShape& A, const WorldShape& B, bool wantPoint) {
    Vec2 d = B.c - A.c;
    const Vec2 axes[4] = {A.u, A.v, B.u, B.v};
    float bestSep = -kInf;
    int best = 0;
    float bestDist = 0;
    // Which axis separates best follows no pattern over many pairs, so it is kept by selecting
    // bits rather than by a branch.
    for (int i = 0; i < 4; ++i) {
        float dist = dot(d, axes[i]);
        float sep = std::fabs(dist) - boxRadius(A, axes[i]) - boxRadius(B, axes[i]);
        // Prefer A's faces on near ties so parallel boxes keep a steady reference face.
        float bias = i >= 2 ? 1e-5f : 0.0f;
        const bool better = sep > bestSep + bias;
        bestSep = pick(better, sep, bestSep);
        bestDist = pick(better, dist, bestDist);
        best += (i - best) & -int(better);
    }
    Contact c;
    c.separation = bestSep;
    static constexpr float kSign[2] = {-1.0f, 1.0f};
    c.normal = axes[best] * kSign[bestDist >= 0];
    if (!wantPoint || bestSep > 0) return c;
    if (best < 2) {
        c.point = boxBoxPoint(A, B, c.normal, best == 0);
    } else {
        c.point = boxBoxPoint(B, A, -c.normal, best == 2);
    }
    return c;
}

bool rayCircle(Vec2 o, Vec2 dir, Vec2 centre, float r, float maxDistance, float& distance, Vec2& normal) {
    Vec2 m = o - centre;
    float b = dot(m, dir);
    float c = lengthSq(m) - r * r;
    if (c <= 0) {
        distance = 0;
        normal = -dir;
        return true;
    }
    if (b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = std::max(t, 0.0f);
    normal = normalized(o + dir * distance - centre);
    return true;
}

// Ray against a box given by centre, axes and half extents.
bool rayBox(Vec2 o, Vec2 dir, Vec2 centre, Vec2 u, Vec2 v, float hx, float hz, float maxDistance, float& distance,
            Vec2& normal) {
    Vec2 rel = o - centre;
    Vec2 lo{dot(rel, u), dot(rel, v)};
    Vec2 ld{dot(dir, u), dot(dir, v)};
    if (std::fabs(lo.x) <= hx && std::fabs(lo.z) <= hz) {
        distance = 0;
        normal = -dir;
        return true;
    }
    float enter = -kInf, exit = kInf;
    Vec2 enterNormal;
    const float half[2] = {hx, hz};
    const float origin[2] = {lo.x, lo.z};
    const float delta[2] = {ld.x, ld.z};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(delta[axis]) < 1e-12f) {
            if (std::fabs(origin[axis]) > half[axis]) return false;
            continue;
        }
        float ta = (-half[axis] - origin[axis]) / delta[axis];
        float tb = (half[axis] - origin[axis]) / delta[axis];
        float side = -1;
        if (ta > tb) {
            std::swap(ta, tb);
            side = 1;
        }
        if (ta > enter) {
            enter = ta;
            enterNormal = axis == 0 ? u * side : v * side;
        }
        exit = std::min(exit, tb);
    }
    if (enter > exit || enter < 0 || enter > maxDistance) return false;
    distance = enter;
    normal = enterNormal;
    return true;
}

}  // namespace

WorldShape place(const ShapeDesc& desc, const Pose& pose) { return place(desc, pose, rotationDeg(pose.yaw)); }

WorldShape place(const ShapeDesc& desc, const Pose& pose, Rot bodyRotation) {
    WorldShape s;
    s.type = desc.type;
    s.c = Vec2{pose.x, pose.z} + rotate(bodyRotation, {desc.offsetX, desc.offsetZ});
    Rot q = desc.yaw == 0 ? bodyRotation : rotationDeg(pose.yaw + desc.yaw);
    s.u = rotate(q, {1, 0});
    s.v = rotate(q, {0, 1});
    s.hx = std::max(desc.halfX, 0.0f);
    s.hz = std::max(desc.halfZ, 0.0f);
    s.r = std::max(desc.radius, 0.0f);
    s.hl = std::max(desc.halfLength, 0.0f);
    s.yLo = pose.y + desc.yMin;
    s.yHi = pose.y + desc.yMax;
    return s;
}

Aabb bounds(const WorldShape& s) {
    // One sum for every kind, the terms a kind does not have taken as zero: which kind comes next
    // follows no pattern in a large world, and adding zeros leaves each kind's result exact.
    // Weights of one or zero looked up by kind, rather than conditions, which the compiler
    // makes branches of. Box, circle, capsule (and one spare, so any kind byte stays in range).
    static constexpr float kBox[4] = {1, 0, 0, 0}, kCapsule[4] = {0, 0, 1, 0}, kRound[4] = {0, 1, 1, 0};
    const uint32_t kind = uint32_t(s.type) & 3u;
    const float hx = s.hx * kBox[kind], hz = s.hz * kBox[kind], hl = s.hl * kCapsule[kind], r = s.r * kRound[kind];
    const float ex = (hx * std::fabs(s.u.x) + hz * std::fabs(s.v.x)) + hl * std::fabs(s.v.x) + r;
    const float ez = (hx * std::fabs(s.u.z) + hz * std::fabs(s.v.z)) + hl * std::fabs(s.v.z) + r;
    return {s.c.x - ex, s.c.z - ez, s.c.x + ex, s.c.z + ez};
}

float thickness(const WorldShape& s) { return s.type == ShapeType::Box ? std::min(s.hx, s.hz) : s.r; }

Contact collide(const WorldShape& a, const WorldShape& b) {
    bool boxA = a.type == ShapeType::Box, boxB = b.type == ShapeType::Box;
    if (boxA && boxB) return boxBox(a, b, true);
    if (boxA) return boxRound(a, roundOf(b));
    if (boxB) {
        Contact c = boxRound(b, roundOf(a));
        c.normal = -c.normal;
        return c;
    }
    return roundRound(roundOf(a), roundOf(b));
}

float separation(const WorldShape& a, const WorldShape& b) {
    if (a.type == ShapeType::Box && b.type == ShapeType::Box) return boxBox(a, b, false).separation;
    return collide(a, b).separation;
}

bool overlap(const WorldShape& a, const WorldShape& b) { return heightsOverlap(a, b) && separation(a, b) < 0; }

bool raycast(const WorldShape& s, Vec2 origin, Vec2 dir, float maxDistance, float& distance, Vec2& normal) {
    switch (s.type) {
        case ShapeType::Box:
            return rayBox(origin, dir, s.c, s.u, s.v, s.hx, s.hz, maxDistance, distance, normal);
        case ShapeType::Circle:
            return rayCircle(origin, dir, s.c, s.r, maxDistance, distance, normal);
        default:
            break;
    }
    Round core = roundOf(s);
    if (lengthSq(origin - closestOnSegment(core.a, core.b, origin)) <= s.r * s.r) {
        distance = 0;
        normal = -dir;
        return true;
    }
    // A capsule is its middle rectangle plus two end circles; the nearest of the three hits wins.
    bool hit = false;
    float t;
    Vec2 n;
    if (rayBox(origin, dir, s.c, s.u, s.v, s.r, s.hl, maxDistance, t, n)) {
        hit = true;
        distance = t;
        normal = n;
    }
    for (Vec2 end : {core.a, core.b}) {
        if (rayCircle(origin, dir, end, s.r, maxDistance, t, n) && (!hit || t < distance)) {
            hit = true;
            distance = t;
            normal = n;
        }
    }
    return hit;
}

}  // namespace host::physics
