#pragma once
// 3D math for the engine: vectors, rotations and 4x4 matrices, and whole numbers held at the
// ends of the int range. World axes: +x right, +y up, +z forward (left-handed). Angles in the
// public API are degrees.

namespace host {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr Vec3& operator/=(float s) { return *this = *this / s; }
    // Exact comparison; use approxEqual for computed values.
    bool operator==(const Vec3&) const = default;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float lengthSquared(Vec3 v) {
    return dot(v, v);
}
float length(Vec3 v);
float distance(Vec3 a, Vec3 b);
// Unit vector along v; vectors shorter than 1e-5 give zero.
Vec3 normalized(Vec3 v);
// Componentwise product.
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// True when every component differs by at most eps.
bool approxEqual(Vec3 a, Vec3 b, float eps = 1e-4f);

// Below lo gives lo; otherwise above hi gives hi (so lo > hi yields lo or hi, never v).
float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);

// a + b held at the ends of the int range instead of wrapping round: what counters and
// balances kept for years add with.
int addSaturated(int a, int b);
// v cut toward zero and held to the int range (NaN gives 0): a float on its way to a whole
// number on screen, however large the float has grown.
int saturatedInt(double v);

// t is limited to [0, 1]; t = 0 and t = 1 give a and b exactly.
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);

// Steps toward target by at most maxDelta without passing it; a negative step moves away.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);

// t wrapped into [0, length); length <= 0 gives 0.
float repeat(float t, float length);
// Shortest signed turn in degrees from a to b, in (-180, 180].
float deltaAngle(float a, float b);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // Exact comparison of components; use sameRotation to compare rotations.
    bool operator==(const Quat&) const = default;
};

// Hamilton product: (a * b) * v == a * (b * v).
Quat operator*(Quat a, Quat b);
// Rotates v by the unit quaternion q.
Vec3 operator*(Quat q, Vec3 v);
Quat inverse(Quat q);
// Unit quaternion; a zero quaternion gives identity.
Quat normalized(Quat q);
float dot(Quat a, Quat b);

Quat angleAxis(float degrees, Vec3 axis);
// Turns about world z, then world x, then world y: fromEuler(x, y, z) == qy * qx * qz.
Quat fromEuler(Vec3 degrees);
Quat fromEuler(float x, float y, float z);
// Euler angles of q, each in [0, 360). At x = 90 or 270 the z turn is folded into y.
Vec3 toEuler(Quat q);

// t is limited to [0, 1]; both take the shorter way round.
Quat nlerp(Quat a, Quat b, float t);
Quat slerp(Quat a, Quat b, float t);

// Rotation turning +z onto forward with +y as close to up as possible. Zero forward gives
// identity; when up is parallel to forward another up is picked.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
// Smallest rotation turning direction from onto direction to.
Quat fromToRotation(Vec3 from, Vec3 to);
// Angle in degrees of the turn from a to b (q and -q count as the same rotation).
float angleBetween(Quat a, Quat b);
bool sameRotation(Quat a, Quat b, float epsDegrees = 0.01f);

// Applies scale, then rotation, then translation to p; the inverse undoes that (zero scale
// components give 0).
Vec3 transformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 p);
Vec3 inverseTransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 p);

// 4x4 matrix acting on column vectors, stored column-major (m[col * 4 + row]) as OpenGL takes it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return Mat4{}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4&) const = default;

    // Divides by w when the matrix is projective.
    Vec3 transformPoint(Vec3 p) const;
    // Upper 3x3 only: no translation.
    Vec3 transformDirection(Vec3 v) const;

    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat r);
    static Mat4 scaling(Vec3 s);
    // translation(t) * rotation(r) * scaling(s).
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // OpenGL clip space (z from -1 at near to +1 at far); the camera looks down -z in view space.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 orthographic(float halfHeight, float aspect, float nearZ, float farZ);
    // World to view space for a camera at eye facing target: camera right goes to +x, up to +y,
    // facing direction to -z. The engine's forward (+z) becomes -z, so this mirrors z.
    static Mat4 lookAtView(Vec3 eye, Vec3 target, Vec3 up);
};

// General inverse; a singular matrix gives identity.
Mat4 inverse(const Mat4& a);
// Inverse of rotation (or mirror) + uniform scale + translation, without the general solve.
Mat4 rigidInverse(const Mat4& a);
Mat4 transpose(const Mat4& a);

}  // namespace host
