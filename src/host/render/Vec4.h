#pragma once
// Four-component vectors for clip space and planes (a, b, c, d with a*x + b*y + c*z + d = 0).
#include "host/Math.h"

namespace host {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vec3 xyz() const { return {x, y, z}; }
    bool operator==(const Vec4&) const = default;
};

constexpr float dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline Vec4 operator*(const Mat4& m, Vec4 v) {
    Vec4 r;
    float* out[4] = {&r.x, &r.y, &r.z, &r.w};
    for (int row = 0; row < 4; ++row)
        *out[row] = m.at(row, 0) * v.x + m.at(row, 1) * v.y + m.at(row, 2) * v.z + m.at(row, 3) * v.w;
    return r;
}

}  // namespace host
