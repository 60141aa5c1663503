/*
 * Builds shape and body descriptions in one expression. The shape makers set just the fields their
 * kind needs; the modifiers take a description by value and return a changed copy, so calls can be
 * nested, as in asTrigger(circle(3)).
 */
#pragma once
// Shape and body shorthands for the physics tests.
#include "host/physics/World.h"

namespace physics_test {

using namespace host::physics;

// Sizes are half extents, so box(1, 2.5f) is 2 m wide and 5 m long. Yaw is in degrees.
inline ShapeDesc box(float hx, float hz, float yaw = 0) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfX = hx;
    s.halfZ = hz;
    s.yaw = yaw;
    return s;
}

inline ShapeDesc circle(float r) {
    ShapeDesc s;
    s.type = ShapeType::Circle;
    s.radius = r;
    return s;
}

inline ShapeDesc capsule(float r, float halfLength, float yaw = 0) {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.radius = r;
    s.halfLength = halfLength;
    s.yaw = yaw;
    return s;
}

inline ShapeDesc heights(ShapeDesc s, float yMin, float yMax) {
    s.yMin = yMin;
    s.yMax = yMax;
    return s;
}

inline ShapeDesc asTrigger(ShapeDesc s) {
    s.trigger = true;
    return s;
}

inline ShapeDesc withUser(ShapeDesc s, uint64_t user) {
    s.user = user;
    return s;
}

// Static and kinematic bodies can leave the mass at its default, since contacts do not move them.
inline BodyDesc body(BodyType type, float x, float z, float yaw = 0, float mass = 1) {
    BodyDesc d;
    d.type = type;
    d.x = x;
    d.z = z;
    d.yaw = yaw;
    d.mass = mass;
    return d;
}

// A body with one collider; returns the body, the collider goes to *collider when asked.
inline BodyId addBody(World& w, const BodyDesc& d, const ShapeDesc& s, ColliderId* collider = nullptr) {
    BodyId b = w.createBody(d);
    ColliderId c = w.addCollider(b, s);
    if (collider) *collider = c;
    return b;
}

}  // namespace physics_test
