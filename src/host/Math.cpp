#include "host/Math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace host {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// Rotations are worked in double so that round trips through Euler angles and matrices keep
// full float precision, even next to gimbal lock.
struct QuatD {
    double x, y, z, w;
};

QuatD toD(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

Quat toF(QuatD q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

QuatD mul(QuatD a, QuatD b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

QuatD normalizedD(QuatD q) {
    double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 1e-30)) return {0, 0, 0, 1};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Column-major 3x3 rotation matrix r[col][row] of a unit quaternion.
struct Mat3D {
    double c[3][3];
    double at(int row, int col) const { return c[col][row]; }
};

Mat3D matrixOf(QuatD q) {
    double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat3D r;
    r.c[0][0] = 1 - 2 * (yy + zz);
    r.c[0][1] = 2 * (xy + wz);
    r.c[0][2] = 2 * (xz - wy);
    r.c[1][0] = 2 * (xy - wz);
    r.c[1][1] = 1 - 2 * (xx + zz);
    r.c[1][2] = 2 * (yz + wx);
    r.c[2][0] = 2 * (xz + wy);
    r.c[2][1] = 2 * (yz - wx);
    r.c[2][2] = 1 - 2 * (xx + yy);
    return r;
}

// Quaternion of an orthonormal basis given as columns (right, up, forward).
QuatD fromBasis(const double r[3], const double u[3], const double f[3]) {
    // m(row, col): column 0 = r, 1 = u, 2 = f. Pick the largest diagonal term for stability.
    double m00 = r[0], m11 = u[1], m22 = f[2];
    double trace = m00 + m11 + m22;
    QuatD q;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        q = {(u[2] - f[1]) / s, (f[0] - r[2]) / s, (r[1] - u[0]) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {0.25 * s, (u[0] + r[1]) / s, (f[0] + r[2]) / s, (u[2] - f[1]) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(u[0] + r[1]) / s, 0.25 * s, (f[1] + u[2]) / s, (f[0] - r[2]) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(f[0] + r[2]) / s, (f[1] + u[2]) / s, 0.25 * s, (r[1] - u[0]) / s};
    }
    return normalizedD(q);
}

struct Vec3D {
    double x, y, z;
};

Vec3D toD(Vec3 v) {
    return {v.x, v.y, v.z};
}
double dotD(Vec3D a, Vec3D b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3D crossD(Vec3D a, Vec3D b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double lengthD(Vec3D v) {
    return std::sqrt(dotD(v, v));
}
Vec3D scaledD(Vec3D v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}

double repeatD(double t, double length) {
    if (!(length > 0)) return 0;
    double r = std::fmod(t, length);
    if (r < 0) r += length;
    return r + 0.0;  // no -0
}

// Degrees wrapped into [0, 360) after the conversion to float, which can round up to 360.
float wrapDegrees(double deg) {
    float r = static_cast<float>(repeatD(deg, 360.0));
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

float length(Vec3 v) {
    return std::sqrt(lengthSquared(v));
}

float distance(Vec3 a, Vec3 b) {
    return length(a - b);
}

Vec3 normalized(Vec3 v) {
    float len = length(v);
    if (!(len >= 1e-5f)) return Vec3::zero();
    return v / len;
}

bool approxEqual(Vec3 a, Vec3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

float clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

int clamp(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

int addSaturated(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

int saturatedInt(double v) {
    if (std::isnan(v)) return 0;
    // Compared in double, where both ends of the int range are exact.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

float lerp(float a, float b, float t) {
    t = clamp01(t);
    // The end test keeps t = 1 landing exactly on b, which a + (b - a) * t does not promise.
    return t >= 1.0f ? b : a + (b - a) * t;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    return t >= 1.0f ? b : a + (b - a) * t;
}

float moveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    if (diff == 0.0f || std::fabs(diff) <= maxDelta) return target;
    return current + (diff > 0 ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 diff = target - current;
    float dist = length(diff);
    if (dist == 0.0f || dist <= maxDistance) return target;
    return current + diff * (maxDistance / dist);
}

float repeat(float t, float length) {
    float r = static_cast<float>(repeatD(t, length));
    return r >= length ? 0.0f : r;
}

float deltaAngle(float a, float b) {
    double d = repeatD(static_cast<double>(b) - a, 360.0);
    if (d > 180.0) d -= 360.0;
    float r = static_cast<float>(d);
    return r <= -180.0f ? 180.0f : r;
}

// --- Quaternions ---

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}

Quat inverse(Quat q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 0)) return Quat::identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat normalized(Quat q) {
    return toF(normalizedD(toD(q)));
}

float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat angleAxis(float degrees, Vec3 axis) {
    Vec3D a = toD(axis);
    double len = lengthD(a);
    if (!(len > 1e-12)) return Quat::identity();
    double half = 0.5 * degrees * kDegToRadD;
    double s = std::sin(half) / len;
    return toF({a.x * s, a.y * s, a.z * s, std::cos(half)});
}

namespace {

QuatD fromEulerD(double x, double y, double z) {
    auto axisTurn = [](double deg, int axis) {
        double half = 0.5 * deg * kDegToRadD;
        QuatD q{0, 0, 0, std::cos(half)};
        (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(half);
        return q;
    };
    return mul(axisTurn(y, 1), mul(axisTurn(x, 0), axisTurn(z, 2)));
}

}  // namespace

Quat fromEuler(float x, float y, float z) {
    return toF(fromEulerD(x, y, z));
}

Quat fromEuler(Vec3 degrees) {
    return fromEuler(degrees.x, degrees.y, degrees.z);
}

Vec3 toEuler(Quat q) {
    // R = Ry(y) * Rx(x) * Rz(z) gives R(1,2) = -sin x, R(1,0) = cos x sin z, R(1,1) = cos x cos z,
    // R(0,2) = sin y cos x, R(2,2) = cos y cos x.
    Mat3D r = matrixOf(normalizedD(toD(q)));
    double cosX = std::hypot(r.at(1, 0), r.at(1, 1));
    double x = std::atan2(-r.at(1, 2), cosX);
    double y, z;
    // Within 1e-6 of gimbal lock the y / z split is set by rounding noise; folding it all into y
    // costs under 1e-4 degrees and gives a stable reading.
    if (cosX > 1e-6) {
        y = std::atan2(r.at(0, 2), r.at(2, 2));
        z = std::atan2(r.at(1, 0), r.at(1, 1));
    } else {
        // Gimbal lock: y and z turn about the same axis, so all of it goes to y.
        y = std::atan2(-r.at(2, 0), r.at(0, 0));
        z = 0;
    }
    return {wrapDegrees(x * kRadToDegD), wrapDegrees(y * kRadToDegD), wrapDegrees(z * kRadToDegD)};
}

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return normalized(
        Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quat slerp(Quat a, Quat b, float t) {
    double tt = clamp01(t);
    QuatD qa = normalizedD(toD(a)), qb = normalizedD(toD(b));
    double d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    if (d < 0) {
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        d = -d;
    }
    double wa, wb;
    if (d > 0.99999) {
        // Nearly equal: the sine below vanishes, and a straight blend is as good.
        wa = 1 - tt;
        wb = tt;
    } else {
        double theta = std::acos(d);
        double s = std::sin(theta);
        wa = std::sin((1 - tt) * theta) / s;
        wb = std::sin(tt * theta) / s;
    }
    return toF(normalizedD(
        {wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z, wa * qa.w + wb * qb.w}));
}

namespace {

QuatD fromToD(Vec3D from, Vec3D to) {
    double lf = lengthD(from), lt = lengthD(to);
    if (!(lf > 1e-12) || !(lt > 1e-12)) return {0, 0, 0, 1};
    from = scaledD(from, 1 / lf);
    to = scaledD(to, 1 / lt);
    double d = dotD(from, to);
    if (d < -0.999999) {
        // Opposite: half a turn about any axis perpendicular to from.
        Vec3D axis = crossD({1, 0, 0}, from);
        if (lengthD(axis) < 1e-6) axis = crossD({0, 1, 0}, from);
        axis = scaledD(axis, 1 / lengthD(axis));
        return {axis.x, axis.y, axis.z, 0};
    }
    Vec3D c = crossD(from, to);
    return normalizedD({c.x, c.y, c.z, 1 + d});
}

}  // namespace

Quat fromToRotation(Vec3 from, Vec3 to) {
    return toF(fromToD(toD(from), toD(to)));
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3D f = toD(forward);
    double lf = lengthD(f);
    if (!(lf > 1e-12)) return Quat::identity();
    f = scaledD(f, 1 / lf);
    // Left-handed axes: right = up x forward, up = forward x right (with the usual cross formula).
    Vec3D r = crossD(toD(up), f);
    double lr = lengthD(r);
    if (!(lr > 1e-10 * lengthD(toD(up)))) {
        // No usable up: take the smallest turn from +z, which keeps the result continuous with
        // the nearby non-degenerate directions under the default up.
        return toF(fromToD({0, 0, 1}, f));
    }
    r = scaledD(r, 1 / lr);
    Vec3D u = crossD(f, r);
    double ra[3] = {r.x, r.y, r.z}, ua[3] = {u.x, u.y, u.z}, fa[3] = {f.x, f.y, f.z};
    return toF(fromBasis(ra, ua, fa));
}

float angleBetween(Quat a, Quat b) {
    // Angle of the relative turn from its vector part and scalar part: atan2 keeps precision
    // for tiny angles where acos of the dot product would not.
    QuatD qa = normalizedD(toD(a)), qb = normalizedD(toD(b));
    QuatD rel = mul({-qa.x, -qa.y, -qa.z, qa.w}, qb);
    double v = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(rel.w)) * kRadToDegD);
}

bool sameRotation(Quat a, Quat b, float epsDegrees) {
    return angleBetween(a, b) <= epsDegrees;
}

Vec3 transformPoint(Vec3 position, Quat rotation, Vec3 scaleBy, Vec3 p) {
    return position + rotation * scale(scaleBy, p);
}

Vec3 inverseTransformPoint(Vec3 position, Quat rotation, Vec3 scaleBy, Vec3 p) {
    Vec3 local = inverse(rotation) * (p - position);
    auto undo = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {undo(local.x, scaleBy.x), undo(local.y, scaleBy.y), undo(local.z, scaleBy.z)};
}

// --- Matrices ---

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // w = 0 is a point at infinity; leave it undivided rather than produce infinities.
    if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::transformDirection(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    return trs(Vec3::zero(), q, Vec3::one());
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat3D rot = matrixOf(normalizedD(toD(q)));
    double sc[3] = {s.x, s.y, s.z};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) r.at(row, c) = static_cast<float>(rot.at(row, c) * sc[c]);
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    double f = 1.0 / std::tan(0.5 * fovYDegrees * kDegToRadD);
    double range = static_cast<double>(nearZ) - farZ;
    Mat4 r;
    r.at(0, 0) = static_cast<float>(f / aspect);
    r.at(1, 1) = static_cast<float>(f);
    r.at(2, 2) = static_cast<float>((static_cast<double>(farZ) + nearZ) / range);
    r.at(2, 3) = static_cast<float>(2.0 * farZ * nearZ / range);
    r.at(3, 2) = -1.0f;
    r.at(3, 3) = 0.0f;
    return r;
}

Mat4 Mat4::orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
    double depth = static_cast<double>(farZ) - nearZ;
    Mat4 r;
    r.at(0, 0) = static_cast<float>(1.0 / (static_cast<double>(halfHeight) * aspect));
    r.at(1, 1) = static_cast<float>(1.0 / halfHeight);
    r.at(2, 2) = static_cast<float>(-2.0 / depth);
    r.at(2, 3) = static_cast<float>(-(static_cast<double>(farZ) + nearZ) / depth);
    return r;
}

Mat4 Mat4::lookAtView(Vec3 eye, Vec3 target, Vec3 up) {
    // Camera basis as the engine sees it; view rows are (right, up, -forward).
    Quat q = lookRotation(target - eye, up);
    Vec3 r = q * Vec3::right(), u = q * Vec3::up(), f = q * Vec3::forward();
    Mat4 v;
    const Vec3 rows[3] = {r, u, -f};
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = rows[row].x;
        v.at(row, 1) = rows[row].y;
        v.at(row, 2) = rows[row].z;
        v.at(row, 3) = -dot(rows[row], eye);
    }
    return v;
}

Mat4 inverse(const Mat4& a) {
    double s[16];
    for (int i = 0; i < 16; ++i) s[i] = a.m[i];
    double inv[16];
    // Cofactor expansion (adjugate / determinant), index layout is the same either way as
    // transpose commutes with inversion.
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] +
              s[8] * s[1] * s[6] - s[8] * s[2] * s[5];
    double det = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];

    // Singular when the determinant is negligible next to the volume the columns could span
    // (Hadamard's bound), so small but valid scales still invert.
    double bound = 1;
    for (int c = 0; c < 4; ++c) {
        bound *= std::sqrt(s[c * 4] * s[c * 4] + s[c * 4 + 1] * s[c * 4 + 1] + s[c * 4 + 2] * s[c * 4 + 2] +
                           s[c * 4 + 3] * s[c * 4 + 3]);
    }
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-12 * bound)) return Mat4::identity();

    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

Mat4 rigidInverse(const Mat4& a) {
    // The upper 3x3 is s * R with R orthogonal, so its inverse is its transpose over s^2.
    float s2 = a.m[0] * a.m[0] + a.m[1] * a.m[1] + a.m[2] * a.m[2];
    if (!(s2 > 0)) return Mat4::identity();
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) r.at(row, c) = a.at(c, row) / s2;
    }
    for (int row = 0; row < 3; ++row) {
        r.at(row, 3) = -(r.at(row, 0) * a.m[12] + r.at(row, 1) * a.m[13] + r.at(row, 2) * a.m[14]);
    }
    return r;
}

Mat4 transpose(const Mat4& a) {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) r.at(row, c) = a.at(c, row);
    }
    return r;
}

}  // namespace host
