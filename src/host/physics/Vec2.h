#pragma once
// A vector on the ground plane (world x and z) and yaw rotations, for the physics only.
// Yaw is in degrees and turns +z toward +x: a yaw of +90 maps local +z to world +x.
#include <cmath>

namespace host::physics {

struct Vec2 {
    float x = 0;
    float z = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.z + b.z}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.z - b.z}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.z}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.z * s}; }
inline Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.z * s}; }
inline Vec2& operator+=(Vec2& a, Vec2 b) {
    a.x += b.x;
    a.z += b.z;
    return a;
}
inline Vec2& operator-=(Vec2& a, Vec2 b) {
    a.x -= b.x;
    a.z -= b.z;
    return a;
}
inline Vec2& operator*=(Vec2& a, float s) {
    a.x *= s;
    a.z *= s;
    return a;
}
inline bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.z == b.z; }

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.z * b.z; }
inline float lengthSq(Vec2 a) { return dot(a, a); }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline Vec2 normalized(Vec2 a) {
    float len = length(a);
    return len > 0 ? a * (1.0f / len) : Vec2{};
}
// Yaw-rate torque of force f applied at offset r (positive turns the body like a positive yaw).
inline float cross(Vec2 r, Vec2 f) { return r.z * f.x - r.x * f.z; }
// Velocity of the point at offset r on a body turning at yawRate radians per second.
inline Vec2 spin(float yawRate, Vec2 r) { return {yawRate * r.z, -yawRate * r.x}; }
// A direction at right angles to d (d turned by -90 degrees of yaw).
inline Vec2 perp(Vec2 d) { return {-d.z, d.x}; }

// Cosine and sine of a yaw.
struct Rot {
    float c = 1;
    float s = 0;
};

// Multiples of 90 degrees come out exact so axis-aligned map pieces line up to the bit.
inline Rot rotationDeg(float degrees) {
    // The turn into range is added from a table: whether a yaw is below zero follows no
    // pattern. (A -0 becomes +0, which the tests below treat alike.)
    static constexpr float kTurn[2] = {0.0f, 360.0f};
    float d = std::fmod(degrees, 360.0f);
    d += kTurn[d < 0];
    if (d == 0.0f || d == 360.0f) return {1, 0};
    if (d == 90.0f) return {0, 1};
    if (d == 180.0f) return {-1, 0};
    if (d == 270.0f) return {0, -1};
    float r = d * 0.017453292519943295f;
    return {std::cos(r), std::sin(r)};
}

// Local (body) direction to world direction.
inline Vec2 rotate(Rot q, Vec2 v) { return {v.x * q.c + v.z * q.s, -v.x * q.s + v.z * q.c}; }
// World direction to local (body) direction.
inline Vec2 unrotate(Rot q, Vec2 v) { return {v.x * q.c - v.z * q.s, v.x * q.s + v.z * q.c}; }

}  // namespace host::physics
