#pragma once
// Collider footprints on the ground plane (box, circle, capsule with a height range), placed in
// the world, and the geometric tests the physics world is built on: overlap with contact normal
// and depth (separating axes), bounds and ray casts.
//
// Conventions: shapes that only touch do not overlap (a contact needs a positive depth), and the
// same holds for height ranges, so a crate resting on a trailer bed does not collide with it.
#include <cstdint>

#include "host/physics/Vec2.h"

namespace host::physics {

enum class ShapeType : uint8_t { Box, Circle, Capsule };

// A collider's shape relative to its body: offset and yaw in the body frame, heights relative
// to the body's y. Box uses halfX/halfZ; Circle uses radius; Capsule uses radius and halfLength
// (the half distance between its end centres, along its local z).
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    float offsetX = 0, offsetZ = 0, yaw = 0;
    float halfX = 0.5f, halfZ = 0.5f;
    float radius = 0.5f;
    float halfLength = 0.5f;
    float yMin = 0, yMax = 1;
    bool trigger = false;
    uint64_t user = 0;
};

// A position and a yaw in degrees.
struct Pose {
    float x = 0, y = 0, z = 0, yaw = 0;
};

// A shape placed in the world.
struct WorldShape {
    ShapeType type = ShapeType::Box;
    float yLo = 0, yHi = 0;
    Vec2 c;                // centre
    Vec2 u{1, 0};          // world direction of the shape's local x
    Vec2 v{0, 1};          // world direction of the shape's local z (capsule axis)
    float hx = 0, hz = 0;  // box half extents
    float r = 0;           // circle and capsule radius
    float hl = 0;          // capsule half length
};

struct Aabb {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

// How two shapes meet in the plane. separation < 0 is the penetration depth (the shortest push
// that parts them); >= 0 is a gap (exact for round shapes, a lower bound for boxes). The normal
// points from the first shape toward the second; point is where they meet (left unset for two
// boxes that are apart).
struct Contact {
    float separation = 0;
    Vec2 normal{1, 0};
    Vec2 point;
};

WorldShape place(const ShapeDesc& desc, const Pose& pose);
// Same, with the body's rotation already computed.
WorldShape place(const ShapeDesc& desc, const Pose& pose, Rot bodyRotation);

Aabb bounds(const WorldShape& s);
inline bool boxesOverlap(const Aabb& a, const Aabb& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}
inline bool boxContains(const Aabb& outer, const Aabb& inner) {
    return outer.minX <= inner.minX && outer.minZ <= inner.minZ && inner.maxX <= outer.maxX &&
           inner.maxZ <= outer.maxZ;
}
inline Aabb inflate(const Aabb& b, float by) { return {b.minX - by, b.minZ - by, b.maxX + by, b.maxZ + by}; }
inline Aabb merge(const Aabb& a, const Aabb& b) {
    return {a.minX < b.minX ? a.minX : b.minX, a.minZ < b.minZ ? a.minZ : b.minZ,
            a.maxX > b.maxX ? a.maxX : b.maxX, a.maxZ > b.maxZ ? a.maxZ : b.maxZ};
}

// Half of the narrowest width of the footprint: how far it can move before something thin
// could slip through it.
float thickness(const WorldShape& s);
inline bool heightsOverlap(const WorldShape& a, const WorldShape& b) { return a.yLo < b.yHi && b.yLo < a.yHi; }

// Plane-only test (heights ignored).
Contact collide(const WorldShape& a, const WorldShape& b);
// Just collide(a, b).separation, without working out the contact point.
float separation(const WorldShape& a, const WorldShape& b);
// Heights and plane both overlap.
bool overlap(const WorldShape& a, const WorldShape& b);

// Ray from origin along the unit direction dir, up to maxDistance. A ray starting inside the
// shape hits at distance 0 with the normal facing back along the ray.
bool raycast(const WorldShape& s, Vec2 origin, Vec2 dir, float maxDistance, float& distance, Vec2& normal);

}  // namespace host::physics
