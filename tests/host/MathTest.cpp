/*
 * Checks the vector, quaternion, Euler and matrix functions against values worked by hand and
 * against each other, so that two routes to the same result have to agree. The conventions they
 * pin down are degrees for angles, +X right, +Y up, +Z forward, and products that apply their
 * right-hand factor first. Tests mostly walk a table of cases and print the inputs on failure.
 * Rotations are compared by effect through sameRotation, since one rotation has several Euler
 * forms and two quaternions, q and -q.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

#include "host/Math.h"

namespace host {
namespace {

constexpr Vec3 kForward = Vec3::forward(), kUp = Vec3::up(), kRight = Vec3::right();

// A float printed with %g takes about a dozen characters at most, so three of them with the
// punctuation fit well within the buffer.
std::string str(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}

// A macro, so that a failure is reported at the line of the test. It ends in an open stream, which
// lets callers append more text with <<; the arguments are evaluated again when the check fails.
#define EXPECT_VEC_NEAR(a, b, eps) EXPECT_TRUE(approxEqual((a), (b), (eps))) << str(a) << " vs " << str(b)

// Compares element by element with an absolute tolerance. With eps 0 the elements must be equal in
// value, though 0 and -0 still match.
bool matNear(const Mat4& a, const Mat4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
    }
    return true;
}

float quatLength(Quat q) {
    return std::sqrt(dot(q, q));
}

// --- Euler angles ---

struct EulerMapCase {
    Vec3 euler, in, out;
};

TEST(MathEuler, MapsBasisVectors) {
    // Positive x turns forward down, positive y turns it to the right, and positive z lifts right
    // towards up. The rows with two angles tell the order apart, because another order would send
    // the probe elsewhere.
    const EulerMapCase cases[] = {
        {{0, 90, 0}, kForward, kRight},    // yaw right
        {{0, -90, 0}, kForward, -kRight},  // yaw left
        {{0, 90, 0}, kRight, -kForward},
        {{90, 0, 0}, kForward, -kUp},  // pitch down
        {{-90, 0, 0}, kForward, kUp},  // pitch up
        {{90, 0, 0}, kUp, kForward},
        {{0, 0, 90}, kRight, kUp},  // roll
        {{0, 0, 90}, kUp, -kRight},
        {{180, 0, 0}, kUp, -kUp},
        {{90, 90, 0}, kForward, -kUp},     // x then y: down stays down
        {{90, 90, 0}, kRight, -kForward},  // x leaves right alone, y turns it back
        {{0, 90, 90}, kRight, kUp},        // z first (right -> up), then y keeps up
        {{90, 0, 90}, kRight, kForward},   // z: right -> up, then x: up -> forward
        {{45, 0, 0}, kForward, Vec3(0, -1, 1) * std::sqrt(0.5f)},
    };
    for (const auto& c : cases) {
        Vec3 got = fromEuler(c.euler) * c.in;
        EXPECT_VEC_NEAR(got, c.out, 1e-5f) << " euler " << str(c.euler) << " applied to " << str(c.in);
        EXPECT_NEAR(quatLength(fromEuler(c.euler)), 1.0f, 1e-6f);
    }
}

// In a quaternion product the right-hand factor acts first, so "z, then x, then y" is written qy *
// qx * qz. For (90, 90, 0), x leaves right alone and y turns it to -forward; with y first, right
// becomes -forward and x then lifts it to up.
TEST(MathEuler, TurnsAboutZThenXThenY) {
    const Vec3 angles[] = {{90, 90, 0}, {30, 45, 60}, {-70, 200, 15}, {10, -20, 170}};
    const Vec3 probes[] = {kForward, kUp, kRight, {1, 2, 3}};
    for (Vec3 e : angles) {
        Quat qx = angleAxis(e.x, kRight), qy = angleAxis(e.y, kUp), qz = angleAxis(e.z, kForward);
        EXPECT_TRUE(sameRotation(fromEuler(e), qy * qx * qz)) << str(e);
        EXPECT_TRUE(sameRotation(fromEuler(e.x, e.y, e.z), fromEuler(e)));
        // Applies the three turns to the vector one at a time, so this check does not depend on
        // the quaternion product being right.
        for (Vec3 v : probes) EXPECT_VEC_NEAR(fromEuler(e) * v, qy * (qx * (qz * v)), 1e-5f) << str(e);
    }
    // The order matters: the reverse order must not match for a combined turn.
    EXPECT_FALSE(approxEqual(fromEuler(90, 90, 0) * kRight,
                             angleAxis(90, kRight) * (angleAxis(90, kUp) * kRight), 1e-3f));
}

// Round trips lose only float rounding, far below the default sameRotation tolerance.
constexpr float kRoundTripDegrees = 1e-3f;

// Without readBack only the rotation and the range of the angles are checked.
struct EulerRoundTrip {
    Vec3 in;
    std::optional<Vec3> readBack;  // when the angles themselves are predictable
};

TEST(MathEuler, RoundTripKeepsRotationAndReadsBackInRange) {
    // Whole turns drop out: 370 reads as 10, 725 as 5, and -725 plus three turns as 355. A pitch
    // past 90 has a second form: 120 about x is the same rotation as pitch 60 with y and z both
    // turned by 180.
    const EulerRoundTrip cases[] = {
        {{0, 0, 0}, Vec3{0, 0, 0}},
        {{10, 20, 30}, Vec3{10, 20, 30}},
        {{-10, -20, -30}, Vec3{350, 340, 330}},
        {{370, 725, -725}, Vec3{10, 5, 355}},
        {{-360, 360, 720}, Vec3{0, 0, 0}},
        {{45, 359.5f, 0.5f}, Vec3{45, 359.5f, 0.5f}},
        {{120, 0, 0}, Vec3{60, 180, 180}},  // x past 90 is read back the other way round
        {{180, 0, 0}, Vec3{0, 180, 180}},
        // Gimbal: with x = 90 only y - z matters, with x = 270 only y + z; z is read as 0.
        {{90, 30, 10}, Vec3{90, 20, 0}},
        {{270, 30, 10}, Vec3{270, 40, 0}},
        {{-90, 30, 10}, Vec3{270, 40, 0}},
        {{450, 0, 0}, Vec3{90, 0, 0}},
        {{90, 0, 0}, Vec3{90, 0, 0}},
        {{90, 10, 30}, Vec3{90, 340, 0}},
        // Close to gimbal the split between y and z is ill-conditioned; the rotation is not.
        {{89.999f, 10, 20}, std::nullopt},
        {{89.995f, -10, 50}, std::nullopt},
        {{90.001f, 10, 20}, std::nullopt},
        {{269.9999f, 45, -30}, std::nullopt},
        {{270.0001f, 300, 100}, std::nullopt},
        {{-89.99f, 123, 321}, std::nullopt},
        {{-1e-6f, -1e-6f, 1e-6f}, Vec3{0, 0, 0}},  // must not read back as 360
        {{89.9f, 179, 181}, std::nullopt},
    };
    for (const auto& c : cases) {
        Vec3 back = toEuler(fromEuler(c.in));
        // The range is half open, so 0 is allowed and 360 is not.
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f) << str(c.in);
            EXPECT_LT(a, 360.0f) << str(c.in);
        }
        EXPECT_TRUE(sameRotation(fromEuler(back), fromEuler(c.in), kRoundTripDegrees))
            << str(c.in) << " read back as " << str(back);
        if (c.readBack) {
            // Differences go through deltaAngle, so 359.9999 read back for 0 counts as a tiny
            // error and not as a whole turn.
            EXPECT_NEAR(deltaAngle(back.x, c.readBack->x), 0, 1e-3f) << str(c.in) << " -> " << str(back);
            EXPECT_NEAR(deltaAngle(back.y, c.readBack->y), 0, 1e-3f) << str(c.in) << " -> " << str(back);
            EXPECT_NEAR(deltaAngle(back.z, c.readBack->z), 0, 1e-3f) << str(c.in) << " -> " << str(back);
        }
    }
}

TEST(MathEuler, RoundTripOverAGridOfAngles) {
    // Every x step passes through 90 and 270, where the gimbal branch takes over.
    for (float x = -360; x <= 360; x += 15) {
        // Steps of 37 and 41 do not divide a right angle, so y and z mostly fall on uneven values
        // while x visits the special ones.
        for (float y = -180; y <= 360; y += 37) {
            for (float z = -90; z <= 360; z += 41) {
                Quat q = fromEuler(x, y, z);
                Vec3 back = toEuler(q);
                // ASSERT and not EXPECT: the grid has several thousand points, and the first bad
                // one is enough to stop at.
                ASSERT_TRUE(sameRotation(fromEuler(back), q, kRoundTripDegrees))
                    << str({x, y, z}) << " -> " << str(back);
                ASSERT_LT(back.x, 360.0f);
                ASSERT_LT(back.y, 360.0f);
                ASSERT_LT(back.z, 360.0f);
            }
        }
    }
}

TEST(MathEuler, ReadsBackRotationsBuiltOtherwise) {
    const float yaw = 30 * kDegToRad;
    struct Case {
        Quat q;
        Vec3 want;
    };
    // These come from products and from aiming, so toEuler cannot lean on how fromEuler builds its
    // result. In the first, pitch is 90 and only y - z is left: 40 - 15 = 25. In the last, the
    // view is straight up with a trace of backward, which gives a heading of 180.
    const Case cases[] = {
        {angleAxis(40, kUp) * angleAxis(90, kRight) * angleAxis(15, kForward), {90, 25, 0}},
        // Aimed a hair off straight down: still read as gimbal, with the yaw kept in y.
        {lookRotation({std::sin(yaw) * 1e-7f, -1, std::cos(yaw) * 1e-7f}), {90, 30, 0}},
        {lookRotation({0, 1, -1e-7f}), {270, 180, 0}},
    };
    for (const auto& c : cases) {
        Vec3 back = toEuler(c.q);
        EXPECT_VEC_NEAR(back, c.want, 1e-3f);
        EXPECT_TRUE(sameRotation(fromEuler(back), c.q));
    }
}

// q and -q are the same rotation, and a common factor should not matter either. Tripling q makes
// each product of two components nine times larger, so toEuler must allow for the length before it
// turns such products into angles.
TEST(MathEuler, ReadsBackNonUnitAndNegatedQuaternions) {
    Quat q = fromEuler(20, 30, 40);
    Quat scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3}, negated{-q.x, -q.y, -q.z, -q.w};
    EXPECT_VEC_NEAR(toEuler(scaled), Vec3(20, 30, 40), 1e-3f);
    EXPECT_VEC_NEAR(toEuler(negated), Vec3(20, 30, 40), 1e-3f);
}

// --- Scalars ---

TEST(MathScalar, Clamp) {
    struct Case {
        float v, lo, hi, want;
    };
    // With min > max: below min gives min, everything else gives max.
    const Case cases[] = {{5, 0, 10, 5},   {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10},
                          {-5, 10, 0, 10}, {5, 10, 0, 10}, {10, 10, 0, 0},  {15, 10, 0, 0}};
    for (const auto& c : cases) {
        // With reversed bounds the lower test wins: 5 in [10, 0] is below lo and gives 10, while
        // 15 is not below lo and, being above hi, gives 0.
        EXPECT_EQ(clamp(c.v, c.lo, c.hi), c.want) << c.v << " in [" << c.lo << ", " << c.hi << "]";
        // The table holds whole numbers, so the casts lose nothing and the int version must agree
        // exactly.
        EXPECT_EQ(clamp(static_cast<int>(c.v), static_cast<int>(c.lo), static_cast<int>(c.hi)),
                  static_cast<int>(c.want));
    }
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    EXPECT_EQ(clamp01(7.0f), 1.0f);
}

// Converting a double outside the int range, or a NaN, is undefined in C++, so saturatedInt has to
// sort those out before the cast. Inside the range it cuts toward zero: 1.9 gives 1 and -1.9 gives
// -1. Infinities go to the nearer end and NaN to 0.
TEST(MathScalar, WholeNumbersHoldAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct {
        double v;
        int want;
    } cases[] = {{1.9, 1},
                 {-1.9, -1},
                 {2147483646.5, kMax - 1},
                 {2147483647.5, kMax},
                 {-2147483648.9, kMin},
                 {3.4e38, kMax},
                 {-3.4e38, kMin},
                 {std::numeric_limits<double>::infinity(), kMax},
                 {-std::numeric_limits<double>::infinity(), kMin},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(saturatedInt(c.v), c.want) << c.v;
    // Signed overflow is undefined as well, so the sum is held at the ends. Operands of opposite
    // sign cannot overflow, and kMax + kMin is a plain -1.
    EXPECT_EQ(addSaturated(kMax, 1), kMax);
    EXPECT_EQ(addSaturated(kMin, -1), kMin);
    EXPECT_EQ(addSaturated(kMax, kMin), -1);
}

TEST(MathScalar, MoveTowards) {
    struct Case {
        float current, target, maxDelta, want;
    };
    // When current equals target there is no direction to move away in, so a negative step leaves
    // the value where it is.
    const Case cases[] = {
        {0, 10, 3, 3},   {10, 0, 3, 7},      {9, 10, 3, 10},  // last step lands on the target
        {0, 10, 10, 10}, {0, 0.1f, 1, 0.1f}, {5, 5, 1, 5},
        {0, 10, -2, -2}, {10, 0, -2, 12},    {5, 5, -1, 5},  // negative steps move away
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moveTowards(c.current, c.target, c.maxDelta), c.want)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    }
}

TEST(MathScalar, MoveTowardsVector) {
    const Vec3 from{1, 1, 1}, to{4, 5, 1};  // 5 apart
    // The offset is (3, 4, 0) and a step of 2 covers two fifths of it, (1.2, 1.6, 0). The negative
    // step of 5 below goes back by the full offset.
    EXPECT_VEC_NEAR(moveTowards(from, to, 2), Vec3(2.2f, 2.6f, 1), 1e-5f);
    EXPECT_EQ(moveTowards(from, to, 5), to);
    EXPECT_EQ(moveTowards(from, to, 100), to);
    EXPECT_EQ(moveTowards(to, to, 1), to);
    EXPECT_VEC_NEAR(moveTowards(from, to, -5), Vec3(-2, -3, 1), 1e-5f);
    // Repeated small steps arrive exactly instead of dithering around the target.
    Vec3 p = from;
    int steps = 0;
    // The cap of 100 turns a walk that never lands on the target into a failure and not an endless
    // loop. At 0.3 a step, the distance of 5 needs 16.7 steps, so the seventeenth is a short one.
    while (!(p == to) && steps < 100) {
        p = moveTowards(p, to, 0.3f);
        ++steps;
    }
    EXPECT_EQ(p, to);
    EXPECT_EQ(steps, 17);
}

// Values of t outside 0 to 1 are held at the nearer end. In the last check, 0.1 - 1e8 rounds to
// -1e8 in float, so adding it back to 1e8 would give 0 and not 0.1.
TEST(MathScalar, LerpLimitsT) {
    struct Case {
        float t, want;
    };
    const Case cases[] = {{-1, 2}, {0, 2}, {0.25f, 2.5f}, {1, 4}, {2, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(lerp(2.0f, 4.0f, c.t), c.want) << "t " << c.t;
        // The expected vector is written in terms of the scalar result: at t = 0.25, want is 2.5
        // and the vector is (2.5, 0.5, -3), a quarter of the way along each component.
        EXPECT_VEC_NEAR(lerp(Vec3(2, 0, -2), Vec3(4, 2, -6), c.t), Vec3(c.want, c.want - 2, 2 - 2 * c.want),
                        1e-6f);
    }
    // The far end is hit exactly even where a + (b - a) rounds away from b.
    EXPECT_EQ(lerp(1e8f, 0.1f, 1.0f), 0.1f);
}

TEST(MathScalar, RepeatAndDeltaAngle) {
    struct Case {
        float a, b, want;
    };
    // repeat wraps into [0, b) for negative input too: -1 gives 359, where std::fmod would give
    // -1.
    const Case repeats[] = {{370, 360, 10}, {-1, 360, 359}, {720, 360, 0}, {-720, 360, 0}, {2.5f, 1, 0.5f}};
    for (const auto& c : repeats) EXPECT_NEAR(repeat(c.a, c.b), c.want, 1e-4f) << c.a << " mod " << c.b;
    EXPECT_LT(repeat(-1e-6f, 360), 360.0f);  // would round up to 360 in float
    EXPECT_GE(repeat(-1e-6f, 360), 0.0f);

    // The result is the shorter signed way round, in (-180, 180]. From 10 to 350 is +340 the long
    // way, so -20. An exact half turn comes out as +180 from either side, also where a tiny start
    // angle brings rounding into play.
    const Case deltas[] = {{10, 350, -20}, {350, 10, 20},     {0, 180, 180},     {0, -180, 180},
                           {180, 0, 180},  {0, 540, 180},     {720, 0, 0},       {-30, 30, 60},
                           {90, -90, 180}, {1e-5f, 180, 180}, {-1e-6f, 180, 180}};
    for (const auto& c : deltas) {
        float d = deltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.want, 1e-3f) << c.a << " -> " << c.b;
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathVector, Basics) {
    // Follows from the component formula with right, up and forward on x, y and z. Swapping the
    // operands would flip the sign.
    EXPECT_EQ(cross(kRight, kUp), kForward);
    EXPECT_EQ(cross(kUp, kForward), kRight);
    EXPECT_FLOAT_EQ(length(Vec3(2, 3, 6)), 7);
    EXPECT_FLOAT_EQ(distance(Vec3(1, 1, 1), Vec3(3, 4, 7)), 7);
    EXPECT_VEC_NEAR(normalized(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f), 1e-6f);
    // A vector of zero or nearly zero length has no usable direction, so the result is zero and no
    // division by the length takes place.
    EXPECT_EQ(normalized(Vec3::zero()), Vec3::zero());
    EXPECT_EQ(normalized(Vec3(1e-6f, 0, 0)), Vec3::zero());
    EXPECT_EQ(scale(Vec3(1, 2, 3), Vec3(4, 5, 6)), Vec3(4, 10, 18));
    EXPECT_EQ(2.0f * Vec3(1, 2, 3), Vec3(2, 4, 6));
    // Shows that the default tolerance of approxEqual is tighter than 1e-3.
    EXPECT_FALSE(approxEqual(Vec3(0, 0, 0), Vec3(0, 0, 1e-3f)));
}

// --- Quaternions ---

TEST(MathQuat, ProductInverseAndAngles) {
    Quat a = fromEuler(10, 20, 30), b = fromEuler(-40, 70, 5);
    const Vec3 v{1, -2, 3};
    // a * b means b first, then a.
    EXPECT_VEC_NEAR((a * b) * v, a * (b * v), 1e-5f);
    EXPECT_TRUE(sameRotation(a * inverse(a), Quat::identity()));
    EXPECT_VEC_NEAR(inverse(a) * (a * v), v, 1e-5f);
    // The length is 2 here, so multiplying by the bare conjugate would give a w of 4. Dividing by
    // the squared length brings it back to 1.
    Quat doubled{a.x * 2, a.y * 2, a.z * 2, a.w * 2};
    Quat undone = doubled * inverse(doubled);  // a true inverse, not just the conjugate
    EXPECT_NEAR(undone.w, 1, 1e-6f);
    EXPECT_NEAR(quatLength(undone), 1, 1e-6f);
    EXPECT_NEAR(quatLength(normalized(doubled)), 1, 1e-6f);
    // A zero quaternion stands for no rotation and cannot be scaled to length 1, so the identity
    // is the fallback.
    EXPECT_EQ(normalized(Quat{0, 0, 0, 0}), Quat::identity());

    EXPECT_NEAR(angleBetween(Quat::identity(), angleAxis(90, kUp)), 90, 1e-4f);
    // From 170 to -170 the way through 180 is 20 degrees, not 340.
    EXPECT_NEAR(angleBetween(angleAxis(170, kUp), angleAxis(-170, kUp)), 20, 1e-3f);
    Quat neg{-a.x, -a.y, -a.z, -a.w};
    EXPECT_NEAR(angleBetween(a, neg), 0, 1e-4f);
    EXPECT_TRUE(sameRotation(a, neg));
    // This pair brackets the default tolerance of sameRotation: 0.05 degrees is a difference,
    // 0.005 is not.
    EXPECT_FALSE(sameRotation(a, a * angleAxis(0.05f, kRight)));
    EXPECT_TRUE(sameRotation(a, a * angleAxis(0.005f, kRight)));
    EXPECT_EQ(angleAxis(45, Vec3::zero()), Quat::identity());
    EXPECT_VEC_NEAR(angleAxis(90, Vec3(0, 5, 0)) * kForward, kRight, 1e-6f);  // axis length ignored
}

TEST(MathQuat, NlerpTakesTheShorterWay) {
    Quat a = Quat::identity();
    Quat b = angleAxis(90, kUp);
    Quat bNeg{-b.x, -b.y, -b.z, -b.w};  // same rotation, negative dot with a
    // Makes sure the second target really is on the far side, or the sign handling in nlerp would
    // go untested.
    ASSERT_LT(dot(a, bNeg), 0);
    for (Quat target : {b, bNeg}) {
        // Blending a and bNeg as they stand would take the long way round, so nlerp has to flip
        // one of them when the dot product is negative. Halfway along is 45 degrees by symmetry,
        // and the result must be normalized, since a straight blend is shorter than 1.
        Quat mid = nlerp(a, target, 0.5f);
        EXPECT_TRUE(sameRotation(mid, angleAxis(45, kUp))) << angleBetween(mid, angleAxis(45, kUp));
        EXPECT_NEAR(quatLength(mid), 1, 1e-6f);
        // t is limited to 0 to 1, so 2 stops at b and -1 at a, with no extrapolation.
        EXPECT_TRUE(sameRotation(nlerp(a, target, 2), b));
        EXPECT_TRUE(sameRotation(nlerp(a, target, -1), a));
    }
}

TEST(MathQuat, SlerpIsEvenAndShorter) {
    const Vec3 axis = normalized(Vec3(1, 2, -1));
    // Both turn about one axis, 120 degrees apart, so the angles along the way can be read off:
    // half is 10 + 60 = 70, and a quarter is 30 from a.
    Quat a = angleAxis(10, axis), b = angleAxis(130, axis);
    Quat bNeg{-b.x, -b.y, -b.z, -b.w};
    for (Quat target : {b, bNeg}) {
        EXPECT_TRUE(sameRotation(slerp(a, target, 0.5f), angleAxis(70, axis)));
        // Constant angular speed: a quarter of the way is a quarter of the angle (nlerp is not).
        EXPECT_NEAR(angleBetween(a, slerp(a, target, 0.25f)), 30, 1e-3f);
        EXPECT_TRUE(sameRotation(slerp(a, target, 5), b));
        EXPECT_TRUE(sameRotation(slerp(a, target, -5), a));
    }
    // nlerp covers only about 27.8 of the 30 degrees at this point. This keeps the tolerance above
    // honest: it is fine enough to tell the two methods apart.
    EXPECT_GT(std::fabs(angleBetween(a, nlerp(a, b, 0.25f)) - 30), 0.5f);
    // Nearly equal rotations must not divide by a vanishing sine.
    Quat c = a * angleAxis(1e-4f, kUp);
    Quat mid = slerp(a, c, 0.5f);
    EXPECT_TRUE(std::isfinite(mid.w));
    EXPECT_TRUE(sameRotation(mid, a));
}

TEST(MathQuat, FromToRotation) {
    struct Case {
        Vec3 from, to;
    };
    // The vectors need not be unit length. Opposite pairs are the hard case: their cross product
    // is zero, so it gives no axis, and a perpendicular one must be found for the half turn.
    const Case cases[] = {
        {kForward, kRight},   {kUp, {1, 1, 0}},          {{2, 0, 0}, {0, 0, -7}},
        {kForward, kForward}, {kForward, -kForward},     {kRight, -kRight},
        {kUp, -kUp},          {{1, 2, 3}, {-1, -2, -3}},
    };
    for (const auto& c : cases) {
        Quat q = fromToRotation(c.from, c.to);
        EXPECT_VEC_NEAR(q * normalized(c.from), normalized(c.to), 1e-5f)
            << str(c.from) << " -> " << str(c.to);
        // The smallest turn is exactly the angle between the two directions.
        double between = std::atan2(length(cross(c.from, c.to)), dot(c.from, c.to)) * 180 / 3.14159265358979;
        // The expected angle uses atan2 of the cross length and the dot product. The lengths of
        // the inputs cancel, and it stays accurate near 0 and 180, where an arc cosine loses
        // digits.
        EXPECT_NEAR(angleBetween(Quat::identity(), q), between, 1e-2f);
    }
    // Without a direction there is nothing to turn, so the identity is returned.
    EXPECT_EQ(fromToRotation(Vec3::zero(), kUp), Quat::identity());
}

struct LookCase {
    Vec3 forward, up;
};

TEST(MathQuat, LookRotation) {
    const LookCase cases[] = {
        {kForward, kUp},
        {kRight, kUp},
        {{1, 1, 1}, kUp},
        {{0, -3, 4}, kUp},
        {{1, 0, 1}, {1, 1, 0}},
        {{0, 0, -2}, {0, 1, 1}},
        {{-5, 2, 0.1f}, {0, -1, 0}},
        // Up parallel to forward (or missing) must still give a valid rotation.
        {kUp, kUp},
        {{0, -5, 0}, kUp},
        {{0, 0, -1}, {0, 0, 1}},
        {{1, 2, 3}, {2, 4, 6}},
        {kRight, Vec3::zero()},
    };
    for (const auto& c : cases) {
        Quat q = lookRotation(c.forward, c.up);
        Vec3 f = normalized(c.forward);
        EXPECT_NEAR(quatLength(q), 1, 1e-5f) << str(c.forward);
        EXPECT_VEC_NEAR(q * kForward, f, 1e-5f) << "forward " << str(c.forward) << " up " << str(c.up);
        // Takes away the part of the hint that runs along forward. For forward (1, 0, 1) and hint
        // (1, 1, 0) that part is (0.5, 0, 0.5), leaving (0.5, 1, -0.5). If next to nothing is
        // left, the hint was parallel or missing and up is not checked, as lookRotation has to
        // choose one itself.
        Vec3 hintInPlane = c.up - f * dot(c.up, f);
        if (length(hintInPlane) > 1e-3f) {
            // Up lies in the plane of forward and the hint, on the hint's side.
            EXPECT_VEC_NEAR(q * kUp, normalized(hintInPlane), 1e-5f) << str(c.forward) << " up " << str(c.up);
        }
    }
    // A zero direction gives the identity, whose forward is plain +Z.
    EXPECT_EQ(lookRotation(Vec3::zero()), Quat::identity());
    EXPECT_TRUE(sameRotation(lookRotation(kForward), Quat::identity()));
    EXPECT_TRUE(sameRotation(lookRotation(kRight), fromEuler(0, 90, 0)));
    // One down for one ahead is a pitch of +45, as positive x turns forward down.
    EXPECT_TRUE(sameRotation(lookRotation({0, -1, 1}), fromEuler(45, 0, 0)));
    // Looking straight up or down continues the pitch of the nearby directions.
    EXPECT_TRUE(sameRotation(lookRotation(kUp), fromEuler(-90, 0, 0)));
    EXPECT_TRUE(sameRotation(lookRotation(-kUp), fromEuler(90, 0, 0)));
}

// Two ends of a cylinder (a hose, a boom) living under one parent; each end turns to face the
// other. The local look directions must give world forwards that meet, whatever the parent does.
TEST(MathQuat, CylinderEndsFaceEachOtherUnderARotatedParent) {
    struct Cylinder {
        Vec3 endA, endB;  // in parent space
    };
    // The vertical one aims along the default up hint.
    const Cylinder cylinders[] = {{{0, 0, 0}, {0, 2, 0}}, {{1, 0, -1}, {-2, 1, 3}}, {{0, 1, 0}, {3, 1, 0}}};
    const Vec3 parentEulers[] = {{0, 0, 0}, {30, 45, 60}, {0, 90, 0}, {90, 0, 0}, {-75, 200, 33}};
    // The parent's scale is even on all axes. An uneven one would bend the line between the world
    // positions away from the rotated local direction, and the comparison below would not hold.
    const Vec3 parentPos{5, 1, -3}, parentScale{2, 2, 2};
    for (const auto& c : cylinders) {
        for (Vec3 parentEuler : parentEulers) {
            Quat parentRot = fromEuler(parentEuler);
            // Aimed purely in parent space; the parent's rotation is put in front afterwards,
            // since the child's turn is applied first.
            Quat localA = lookRotation(c.endB - c.endA), localB = lookRotation(c.endA - c.endB);
            Vec3 worldA = transformPoint(parentPos, parentRot, parentScale, c.endA);
            Vec3 worldB = transformPoint(parentPos, parentRot, parentScale, c.endB);
            Vec3 fwdA = (parentRot * localA) * kForward, fwdB = (parentRot * localB) * kForward;
            EXPECT_VEC_NEAR(fwdA, normalized(worldB - worldA), 1e-5f) << str(parentEuler);
            EXPECT_VEC_NEAR(fwdB, normalized(worldA - worldB), 1e-5f) << str(parentEuler);
            EXPECT_NEAR(dot(fwdA, fwdB), -1, 1e-5f);
            // Aiming in world space and bringing the result into parent space agrees.
            Quat localFromWorld = inverse(parentRot) * lookRotation(worldB - worldA);
            // Only forward is compared. The two aims use the same default up hint in different
            // spaces, so their roll about the axis may differ.
            EXPECT_VEC_NEAR(localFromWorld * kForward, normalized(c.endB - c.endA), 1e-5f);
        }
    }
}

// --- Transforms and matrices ---

TEST(MathTransform, JointChainPosedFromEuler) {
    struct Case {
        Vec3 rootPos, rootEuler, childOffset, childEuler, tip, want;
    };
    // The first row step by step: the tip (0, 0, 1) pitches down to (0, -1, 0), the offset makes
    // it (0, -1, 2), the root's yaw turns that to (2, -1, 0), and the root position lifts it to
    // (2, 0, 0).
    const Case cases[] = {
        // Root yaws right; the child pitches its tip from forward to down.
        {{0, 1, 0}, {0, 90, 0}, {0, 0, 2}, {90, 0, 0}, {0, 0, 1}, {2, 0, 0}},
        // Root rolls right onto up; the child yaws its tip onto right.
        {{0, 0, 0}, {0, 0, 90}, {1, 0, 0}, {0, 90, 0}, {0, 0, 1}, {0, 2, 0}},
        // Child turned around fully: the tip comes back toward the root.
        {{3, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 180, 0}, {0, 0, 1}, {3, 0, 3}},
        {{0, 0, 0}, {0, 180, 0}, {0, 0, 1}, {-90, 0, 0}, {0, 0, 2}, {0, 2, -1}},
    };
    for (const auto& c : cases) {
        Quat rootRot = fromEuler(c.rootEuler), childRot = fromEuler(c.childEuler);
        // Works outward from the tip: into the root's space through the child, then into world
        // space through the root. Swapping the two would turn the offset by the wrong rotation.
        Vec3 inRoot = transformPoint(c.childOffset, childRot, Vec3::one(), c.tip);
        Vec3 world = transformPoint(c.rootPos, rootRot, Vec3::one(), inRoot);
        EXPECT_VEC_NEAR(world, c.want, 1e-5f) << str(c.rootEuler) << " / " << str(c.childEuler);
        // Same pose through composed rotations and through matrices.
        EXPECT_VEC_NEAR(c.rootPos + (rootRot * childRot) * c.tip + rootRot * c.childOffset, c.want, 1e-5f);
        // The matrix of the inner joint stands on the right, because that factor meets the point
        // first.
        Mat4 m = Mat4::trs(c.rootPos, rootRot, Vec3::one()) * Mat4::trs(c.childOffset, childRot, Vec3::one());
        EXPECT_VEC_NEAR(m.transformPoint(c.tip), c.want, 1e-5f);
    }
}

TEST(MathTransform, InverseTransformPointUndoesTransform) {
    // The negative z scale also mirrors, which a rotation alone cannot do.
    const Vec3 pos{1, -2, 3}, s{2, 0.5f, -3};
    const Quat r = fromEuler(20, -50, 170);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-7, 0.25f, 9)}) {
        Vec3 world = transformPoint(pos, r, s, p);
        // Spells out the order: scale along the local axes, then rotate, then move. The inverse
        // has to undo these backwards.
        EXPECT_VEC_NEAR(world, pos + r * Vec3(p.x * 2, p.y * 0.5f, p.z * -3), 1e-5f);
        EXPECT_VEC_NEAR(inverseTransformPoint(pos, r, s, world), p, 1e-4f);
    }
    // A flattened axis has lost its coordinate. The division would be 0 / 0 here, so the result is
    // set to 0 and no NaN gets out.
    EXPECT_EQ(inverseTransformPoint(pos, r, Vec3(0, 1, 1), pos).x, 0.0f);
}

struct TrsCase {
    Vec3 t;
    Vec3 euler;
    Vec3 s;
};

// The scales are even on all axes, so tests that need stretching or mirroring multiply in a factor
// of their own. The last row has a pitch of 90, where Euler angles are degenerate but the matrix
// is not.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},     {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0, 9}, {30, 45, 60}, {2, 2, 2}}, {{0.5f, -1, 2}, {-80, 190, 5}, {0.25f, 0.25f, 0.25f}},
    {{7, 7, -7}, {90, 10, 0}, {1, 1, 1}},
};

TEST(MathMat4, LayoutAndProductOrder) {
    Mat4 t = Mat4::translation({1, 2, 3});
    // Elements are stored column by column, so the translation sits at 12, 13 and 14, while at()
    // takes the row first: at(1, 3) is the y offset. The zero at (3, 2) catches swapped indices.
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.at(1, 3), 2);
    EXPECT_EQ(t.at(3, 2), 0);
    Mat4 a = Mat4::trs({1, 2, 3}, fromEuler(10, 20, 30), {1, 2, 3});
    Mat4 b = Mat4::trs({-3, 0, 1}, fromEuler(-50, 5, 100), {0.5f, 1, 1});
    const Vec3 p{0.3f, -2, 5};
    EXPECT_VEC_NEAR((a * b).transformPoint(p), a.transformPoint(b.transformPoint(p)), 1e-4f);
    // Tolerance 0: multiplying by the identity and transposing twice must not change a value at
    // all.
    EXPECT_TRUE(matNear(a * Mat4::identity(), a, 0));
    EXPECT_TRUE(matNear(Mat4::identity() * a, a, 0));
    EXPECT_TRUE(matNear(transpose(transpose(a)), a, 0));
    EXPECT_EQ(transpose(t).at(3, 1), 2);
    Quat q = fromEuler(33, 66, 99);
    // The transpose of a pure rotation is its inverse.
    EXPECT_TRUE(matNear(transpose(Mat4::rotation(q)), Mat4::rotation(inverse(q)), 1e-6f));
    // trs is translation * rotation * scaling, so a point is scaled first and moved last.
    EXPECT_TRUE(matNear(Mat4::trs({1, 2, 3}, q, {4, 5, 6}),
                        Mat4::translation({1, 2, 3}) * Mat4::rotation(q) * Mat4::scaling({4, 5, 6}), 1e-5f));
}

TEST(MathMat4, TransformsMatchQuaternionMath) {
    for (const auto& c : kTrsCases) {
        Quat r = fromEuler(c.euler);
        // The negative factor adds a mirror to the uneven scale.
        Vec3 s = scale(c.s, Vec3(1, 1.5f, -0.5f));  // non-uniform as well
        Mat4 m = Mat4::trs(c.t, r, s);
        for (Vec3 p : {kForward, kUp, Vec3(1, -2, 3)}) {
            EXPECT_VEC_NEAR(m.transformPoint(p), transformPoint(c.t, r, s, p), 1e-4f) << str(c.euler);
            // A direction skips the translation but keeps the scale, so the result is not unit
            // length in general.
            EXPECT_VEC_NEAR(m.transformDirection(p), r * scale(s, p), 1e-4f) << str(c.euler);
            EXPECT_VEC_NEAR(Mat4::rotation(r).transformDirection(p), r * p, 1e-5f);
        }
    }
}

TEST(MathMat4, InversesUndoTransforms) {
    for (const auto& c : kTrsCases) {
        Quat r = fromEuler(c.euler);
        Mat4 rigid = Mat4::trs(c.t, r, c.s);
        EXPECT_TRUE(matNear(rigid * inverse(rigid), Mat4::identity())) << str(c.euler);
        EXPECT_TRUE(matNear(inverse(rigid) * rigid, Mat4::identity())) << str(c.euler);
        // With even scales the cheaper inverse has to give the same result as the general one.
        EXPECT_TRUE(matNear(rigidInverse(rigid), inverse(rigid))) << str(c.euler);
        // A rotation followed by an uneven scale produces shear, which cannot be written as one
        // move, turn and scale. Only the general inverse is tried on it.
        Mat4 skewed = Mat4::trs(c.t, r, scale(c.s, Vec3(1, 3, 0.2f))) * Mat4::rotation(fromEuler(10, 20, 0));
        EXPECT_TRUE(matNear(skewed * inverse(skewed), Mat4::identity())) << str(c.euler);
    }
    Mat4 projection = Mat4::perspective(60, 1.5f, 0.1f, 100);
    // A projection has a bottom row other than 0, 0, 0, 1, so the inverse may not assume an affine
    // matrix.
    EXPECT_TRUE(matNear(projection * inverse(projection), Mat4::identity()));
    EXPECT_TRUE(matNear(inverse(Mat4::identity()), Mat4::identity(), 0));
    // A matrix with a zero scale has no inverse; the identity is returned and no infinities
    // appear.
    EXPECT_TRUE(matNear(inverse(Mat4::scaling({1, 0, 1})), Mat4::identity(), 0));
    Mat4 zero;
    for (float& v : zero.m) v = 0;
    EXPECT_TRUE(matNear(inverse(zero), Mat4::identity(), 0));
    // Small but valid scales are not mistaken for singular.
    Mat4 tiny = Mat4::trs({1, 2, 3}, fromEuler(10, 20, 30), {1e-4f, 1e-4f, 1e-4f});
    // The determinant is only about 1e-12, so a test for singular matrices with a fixed cutoff of
    // ordinary size would reject this one.
    EXPECT_TRUE(matNear(tiny * inverse(tiny), Mat4::identity()));
}

TEST(MathMat4, ProjectionsMapNearAndFarPlanes) {
    const float nearZ = 0.3f, farZ = 500, aspect = 16.0f / 9.0f, fov = 60;
    Mat4 p = Mat4::perspective(fov, aspect, nearZ, farZ);
    // View space looks along -Z, so points ahead have negative z. Near maps to depth -1 and far to
    // 1, after the division by w that transformPoint has to do.
    EXPECT_VEC_NEAR(p.transformPoint({0, 0, -nearZ}), Vec3(0, 0, -1), 1e-5f);
    EXPECT_VEC_NEAR(p.transformPoint({0, 0, -farZ}), Vec3(0, 0, 1), 1e-4f);
    // Half the height of the view at the far plane: 500 * tan(30 degrees), about 288.7. The corner
    // up and to the right of the centre then lands on (1, 1, 1).
    float halfH = farZ * std::tan(0.5f * fov * kDegToRad);
    EXPECT_VEC_NEAR(p.transformPoint({halfH * aspect, halfH, -farZ}), Vec3(1, 1, 1), 1e-4f);
    // Depth grows with distance although it is not linear, which a depth test relies on.
    EXPECT_LT(p.transformPoint({0, 0, -10}).z, p.transformPoint({0, 0, -20}).z);

    // The first argument is half the height of the view, so the half width is 5 * 16 / 9, about
    // 8.9, and distance does not change a point's x or y.
    Mat4 o = Mat4::orthographic(5, aspect, nearZ, farZ);
    EXPECT_VEC_NEAR(o.transformPoint({0, 0, -nearZ}), Vec3(0, 0, -1), 1e-5f);
    EXPECT_VEC_NEAR(o.transformPoint({0, 0, -farZ}), Vec3(0, 0, 1), 1e-5f);
    EXPECT_VEC_NEAR(o.transformPoint({-5 * aspect, 5, -nearZ}), Vec3(-1, 1, -1), 1e-5f);
}

TEST(MathMat4, LookAtViewPutsTargetAheadAndKeepsScreenSides) {
    const LookCase cases[] = {
        {kForward, kUp}, {{3, -1, 2}, kUp}, {{-1, 0, 0}, {0, 1, 1}}, {{0, -4, 0}, kUp}, {{0, 0, -6}, kUp},
    };
    const Vec3 eye{2, 3, -1};
    for (const auto& c : cases) {
        Vec3 target = eye + c.forward;
        Mat4 view = Mat4::lookAtView(eye, target, c.up);
        Quat camera = lookRotation(c.forward, c.up);
        EXPECT_VEC_NEAR(view.transformPoint(eye), Vec3::zero(), 1e-5f);
        // The distance to the target is kept and lies along -Z: for the forward (0, -4, 0) the
        // target ends up at z = -4.
        EXPECT_VEC_NEAR(view.transformPoint(target), Vec3(0, 0, -length(c.forward)), 1e-5f) << str(c.forward);
        // What the camera has on its right shows on the right of the screen, and up shows up.
        EXPECT_VEC_NEAR(view.transformPoint(eye + camera * kRight), kRight, 1e-5f) << str(c.forward);
        EXPECT_VEC_NEAR(view.transformPoint(eye + camera * kUp), kUp, 1e-5f) << str(c.forward);
        Mat4 mirrorZ = Mat4::scaling({1, 1, -1});
        // The camera looks along +Z in its own space but view space looks along -Z, so the inverse
        // of the camera's pose is followed by a flip of z. The flip stands on the left to act
        // last.
        EXPECT_TRUE(matNear(view, mirrorZ * inverse(Mat4::trs(eye, camera, Vec3::one()))));
        // The flip makes the view a mirrored matrix and not a pure turn and move. Lengths and
        // angles are still kept, so rigidInverse has to cope with it.
        EXPECT_TRUE(matNear(rigidInverse(view), inverse(view)));
    }
}

}  // namespace
}  // namespace host
