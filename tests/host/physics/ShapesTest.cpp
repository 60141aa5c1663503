/*
 * Checks the plane geometry under the physics: whether two placed shapes overlap, how deep and
 * along which normal, what box bounds a shape, and where a ray meets it. Each case pairs a shape
 * description with a pose, place() turns the two into a world shape, and the functions under test
 * work on that. Overlap also looks at heights, while the separation from collide() covers only the
 * plane, so a pair can be apart and still have a negative separation. Shapes that touch exactly
 * count as not overlapping. Expected values are worked out by hand in the tables.
 */
#include "host/physics/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Helpers.h"

namespace physics_test {
namespace {

struct Placed {
    ShapeDesc shape;
    Pose pose;
};

// Height comes last and defaults to 0 because few cases need it; note that Pose itself takes it
// second, between x and z.
Placed at(ShapeDesc s, float x, float z, float yaw = 0, float y = 0) { return {s, Pose{x, y, z, yaw}}; }

struct PairCase {
    std::string name;
    Placed a, b;
    bool overlaps;
    float separation;  // in the plane, heights ignored
    Vec2 normal;       // a -> b; {0, 0} when the normal is not unique
};

// GoogleTest finds this through the type's namespace and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class ShapePairs : public ::testing::TestWithParam<PairCase> {};

// Each pair is tested in both orders: overlap and separation must stay the same and the normal
// must flip, so no shape combination may depend on which one is passed first.
TEST_P(ShapePairs, OverlapDepthAndNormalAgreeBothWays) {
    const PairCase& c = GetParam();
    WorldShape a = place(c.a.shape, c.a.pose);
    WorldShape b = place(c.b.shape, c.b.pose);
    EXPECT_EQ(overlap(a, b), c.overlaps);
    EXPECT_EQ(overlap(b, a), c.overlaps);
    Contact ab = collide(a, b);
    Contact ba = collide(b, a);
    EXPECT_NEAR(ab.separation, c.separation, 1e-4f);
    EXPECT_NEAR(ba.separation, c.separation, 1e-4f);
    // A zero normal in the table means several directions are equally short, as with two capsules
    // crossed at their centres, so whichever one comes back is accepted. The push-out below still
    // tests that it fits the depth.
    if (c.normal.x != 0 || c.normal.z != 0) {
        EXPECT_NEAR(ab.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(ab.normal.z, c.normal.z, 1e-4f);
        EXPECT_NEAR(ba.normal.x, -c.normal.x, 1e-4f);
        EXPECT_NEAR(ba.normal.z, -c.normal.z, 1e-4f);
    }
    // Pushing b out along the normal by the depth leaves the two just touching.
    if (ab.separation < 0) {
        Pose moved = c.b.pose;
        // Separation is negative here, so subtracting it moves b forward along the normal. For
        // BoxesOverlapping, 1.8 - 1 * (-0.2) = 2.0, which is where the two boxes just touch.
        moved.x -= ab.normal.x * ab.separation;
        moved.z -= ab.normal.z * ab.separation;
        EXPECT_NEAR(collide(a, place(c.b.shape, moved)).separation, 0.0f, 1e-4f);
    }
}

// The distance from the centre of a box with half extents 1 to its corner, about 1.414. Dividing 1
// by it gives each component of a unit normal at 45 degrees.
const float kDiag = std::sqrt(2.0f);

// The turned box at 2.3 has a corner at 2.3 - 1.414 = 0.886, inside the face at 1 by 0.114. A
// circle centre at 1.3, 1.3 is 0.424 from the box corner, less than its radius 0.5; at 1.4 it is
// 0.566 and clear. With its centre inside the box, the circle needs 0.5 to reach the face plus its
// radius, so -1.0. Capsules take a radius and half the core length along z: capsule(0.5f, 1) ends
// at 1.5, and the crossed pair needs 1.25 + 0.25 = 1.5 to separate.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapePairs,
    ::testing::Values(
        PairCase{"BoxesTouchingExactly", at(box(1, 1), 0, 0), at(box(1, 1), 2, 0), false, 0, {1, 0}},
        PairCase{"BoxesOverlapping", at(box(1, 1), 0, 0), at(box(1, 1), 1.8f, 0), true, -0.2f, {1, 0}},
        PairCase{"BoxesOverlappingAlongZ", at(box(1, 1), 0, 0), at(box(1, 1), 0.3f, -1.9f), true, -0.1f, {0, -1}},
        PairCase{"BoxesApart", at(box(1, 1), 0, 0), at(box(1, 1), 2.5f, 0), false, 0.5f, {1, 0}},
        PairCase{"RotatedBoxCornerIn", at(box(1, 1), 0, 0), at(box(1, 1), 2.3f, 0, 45), true, 1.3f - kDiag, {1, 0}},
        PairCase{"RotatedBoxCornerOut", at(box(1, 1), 0, 0), at(box(1, 1), 2.5f, 0, 45), false, 1.5f - kDiag, {1, 0}},
        PairCase{"QuarterTurnTouching", at(box(1, 1), 0, 0), at(box(2, 0.5f), 1.5f, 0, 90), false, 0, {1, 0}},
        PairCase{"QuarterTurnOverlapping", at(box(1, 1), 0, 0), at(box(2, 0.5f), 1.4f, 0, 90), true, -0.1f, {1, 0}},
        PairCase{"LocalYawOnShape", at(box(1, 1), 0, 0), at(box(2, 0.5f, 90), 1.4f, 0), true, -0.1f, {1, 0}},
        PairCase{"HeightsOnlyTouching", at(heights(box(1, 1), 0, 1), 0, 0), at(heights(box(1, 1), 1, 2), 0.5f, 0),
                 false, -1.5f, {1, 0}},
        PairCase{"HeightsOverlapping", at(box(1, 1), 0, 0), at(box(1, 1), 0.5f, 0, 0, 0.5f), true, -1.5f, {1, 0}},
        PairCase{"BodyHeightLiftsShapeClear", at(box(1, 1), 0, 0), at(box(1, 1), 0.5f, 0, 0, 1.0f), false, -1.5f,
                 {1, 0}},
        PairCase{"PedestrianUnderSign", at(heights(circle(0.3f), 0, 1.8f), 0, 0),
                 at(heights(box(2, 0.2f), 2.5f, 3), 0, 0), false, -0.5f, {0, 0}},
        PairCase{"CirclesTouching", at(circle(0.5f), 0, 0), at(circle(0.5f), 1, 0), false, 0, {1, 0}},
        PairCase{"CirclesOverlapping", at(circle(0.5f), 0, 0), at(circle(0.5f), 0, 0.9f), true, -0.1f, {0, 1}},
        PairCase{"CircleTouchingBoxFace", at(box(1, 1), 0, 0), at(circle(0.5f), 1.5f, 0), false, 0, {1, 0}},
        PairCase{"CircleIntoBoxFace", at(box(1, 1), 0, 0), at(circle(0.5f), 0, -1.4f), true, -0.1f, {0, -1}},
        PairCase{"CircleAtBoxCornerIn", at(box(1, 1), 0, 0), at(circle(0.5f), 1.3f, 1.3f), true,
                 0.3f * kDiag - 0.5f, {1 / kDiag, 1 / kDiag}},
        PairCase{"CircleAtBoxCornerOut", at(box(1, 1), 0, 0), at(circle(0.5f), 1.4f, 1.4f), false,
                 0.4f * kDiag - 0.5f, {1 / kDiag, 1 / kDiag}},
        PairCase{"CircleCentreInsideBox", at(box(1, 1), 0, 0), at(circle(0.5f), 0.5f, 0), true, -1.0f, {1, 0}},
        PairCase{"CircleAtRotatedBoxCorner", at(box(1, 1), 0, 0, 45), at(circle(0.5f), 1.9f, 0), true,
                 1.4f - kDiag, {1, 0}},
        PairCase{"CapsuleEndApart", at(capsule(0.5f, 1), 0, 0), at(circle(0.5f), 0, 2.5f), false, 0.5f, {0, 1}},
        PairCase{"CapsuleEndOverlapping", at(capsule(0.5f, 1), 0, 0), at(circle(0.5f), 0, 1.9f), true, -0.1f,
                 {0, 1}},
        PairCase{"CapsuleEndDiagonal", at(capsule(0.5f, 1), 0, 0), at(circle(0.5f), 0.6f, 1.6f), true,
                 0.6f * kDiag - 1.0f, {1 / kDiag, 1 / kDiag}},
        PairCase{"CapsuleSideOfCircle", at(capsule(0.5f, 1), 0, 0), at(circle(0.5f), 0.9f, 0.5f), true, -0.1f,
                 {1, 0}},
        PairCase{"CapsuleEndNearBoxCornerOut", at(capsule(0.5f, 1), 0, 0), at(box(1, 1), 1.5f, 2.5f), false,
                 0.5f * kDiag - 0.5f, {1 / kDiag, 1 / kDiag}},
        PairCase{"CapsuleEndNearBoxCornerIn", at(capsule(0.5f, 1), 0, 0), at(box(1, 1), 1.2f, 2.2f), true,
                 0.2f * kDiag - 0.5f, {1 / kDiag, 1 / kDiag}},
        PairCase{"CapsuleTouchingBoxSide", at(box(1, 1), 0, 0), at(capsule(0.5f, 1), 1.5f, 0), false, 0, {1, 0}},
        PairCase{"CapsuleIntoBoxSide", at(box(1, 1), 0, 0), at(capsule(0.5f, 1), 1.4f, 0), true, -0.1f, {1, 0}},
        PairCase{"CapsuleCoreAcrossBox", at(box(1, 1), 0, 0), at(capsule(0.25f, 2, 90), 0, 0.9f), true, -0.35f,
                 {0, 1}},
        PairCase{"CapsulesSideBySideTouching", at(capsule(0.25f, 1), 0, 0), at(capsule(0.25f, 1), 0.5f, 0.3f),
                 false, 0, {1, 0}},
        PairCase{"CapsulesEndToEnd", at(capsule(0.5f, 1), 0, 0), at(capsule(0.5f, 1), 0, 2.9f), true, -0.1f,
                 {0, 1}},
        PairCase{"CapsulesCrossed", at(capsule(0.25f, 1), 0, 0), at(capsule(0.25f, 1, 90), 0, 0), true, -1.5f,
                 {0, 0}},
        PairCase{"CapsulesCrossedOffCentre", at(capsule(0.25f, 1), 0, 0), at(capsule(0.25f, 1, 90), 0, 0.8f),
                 true, -0.7f, {0, 1}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(ShapePlacement, YawTurnsPlusZTowardPlusXAndQuarterTurnsAreExact) {
    struct Row {
        float bodyYaw, localYaw;
        Vec2 centre, localZ;
    };
    // The shape sits 2 m ahead on the body's z axis. Body yaw swings both that offset and the
    // shape's own axis, but local yaw turns only the axis: with local yaw -90 the centre stays at
    // 0, 2. A yaw of 450 must act like 90.
    const Row rows[] = {
        {0, 0, {0, 2}, {0, 1}},     {90, 0, {2, 0}, {1, 0}},   {180, 0, {0, -2}, {0, -1}},
        {-90, 0, {-2, 0}, {-1, 0}}, {450, 0, {2, 0}, {1, 0}},  {90, 90, {2, 0}, {0, -1}},
        {0, -90, {0, 2}, {-1, 0}},
    };
    for (const Row& r : rows) {
        ShapeDesc s = box(1, 1, r.localYaw);
        s.offsetZ = 2;
        WorldShape w = place(s, Pose{0, 0, 0, r.bodyYaw});
        SCOPED_TRACE(::testing::Message() << "body yaw " << r.bodyYaw << " local yaw " << r.localYaw);
        // These compare without tolerance on purpose. The cosine of a rounded 90 degrees is not
        // quite zero, and such a remainder would fail here.
        EXPECT_EQ(w.c.x, r.centre.x);
        EXPECT_EQ(w.c.z, r.centre.z);
        EXPECT_EQ(w.v.x, r.localZ.x);
        EXPECT_EQ(w.v.z, r.localZ.z);
    }
}

TEST(ShapeBounds, CoverRotatedShapes) {
    // After a quarter turn the half length 2 lies along x, giving 10 - 2 to 10 + 2, and the half
    // width 1 along z. The capsule below reaches 1 + 0.5 = 1.5 along x and only its radius along
    // z.
    Aabb b = bounds(place(box(1, 2), Pose{10, 0, 5, 90}));
    EXPECT_FLOAT_EQ(b.minX, 8);
    EXPECT_FLOAT_EQ(b.maxX, 12);
    EXPECT_FLOAT_EQ(b.minZ, 4);
    EXPECT_FLOAT_EQ(b.maxZ, 6);
    Aabb c = bounds(place(capsule(0.5f, 1), Pose{0, 0, 0, 90}));
    EXPECT_FLOAT_EQ(c.minX, -1.5f);
    EXPECT_FLOAT_EQ(c.maxZ, 0.5f);
}

// Directions in the table have length 1, so distances along the ray are plain lengths. Distance
// and normal mean nothing when hits is false.
struct RayCase {
    std::string name;
    Placed target;
    Vec2 origin, dir;
    float maxDistance;
    bool hits;
    float distance;
    Vec2 normal;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class ShapeRays : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRays, HitDistanceAndNormal) {
    const RayCase& c = GetParam();
    float distance = -1;
    Vec2 normal;
    bool hit = raycast(place(c.target.shape, c.target.pose), c.origin, c.dir, c.maxDistance, distance, normal);
    ASSERT_EQ(hit, c.hits);
    // After a miss there is no distance or normal to compare.
    if (!hit) return;
    EXPECT_NEAR(distance, c.distance, 1e-4f);
    EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(normal.z, c.normal.z, 1e-4f);
}

// The ray at z = -0.5 meets the turned box where |x| + |z| = 1.414, at x = -0.914, so 4.086 from
// its start. From inside, the distance is 0 and the normal points back against the ray. The last
// ray runs along x + z = 1.95: it cuts the corner of the capsule's bounding box at 0.5, 1.5, but
// passes 0.67 from the centre of the round end, outside its radius of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeRays,
    ::testing::Values(RayCase{"BoxFace", at(box(1, 1), 0, 0), {-5, 0}, {1, 0}, 10, true, 4, {-1, 0}},
                      RayCase{"BoxOutOfReach", at(box(1, 1), 0, 0), {-5, 0}, {1, 0}, 3.9f, false, 0, {}},
                      RayCase{"BoxMissedBeside", at(box(1, 1), 0, 0), {-5, 1.1f}, {1, 0}, 10, false, 0, {}},
                      RayCase{"BoxPointingAway", at(box(1, 1), 0, 0), {-5, 0}, {-1, 0}, 10, false, 0, {}},
                      RayCase{"RotatedBoxFace", at(box(1, 1), 0, 0, 45), {-5, -0.5f}, {1, 0}, 10, true,
                              5.5f - kDiag, {-1 / kDiag, -1 / kDiag}},
                      RayCase{"StartInsideBox", at(box(1, 1), 0, 0), {0.5f, 0}, {1, 0}, 10, true, 0, {-1, 0}},
                      RayCase{"Circle", at(circle(1), 0, 0), {0, 5}, {0, -1}, 10, true, 4, {0, 1}},
                      RayCase{"CapsuleEndCap", at(capsule(0.5f, 1), 0, 0), {0, -5}, {0, 1}, 10, true, 3.5f, {0, -1}},
                      RayCase{"CapsuleSide", at(capsule(0.5f, 1), 0, 0), {-5, 0.5f}, {1, 0}, 10, true, 4.5f,
                              {-1, 0}},
                      RayCase{"CapsuleMissesRoundedCorner", at(capsule(0.5f, 1), 0, 0), {-3, 4.95f},
                              {1 / kDiag, -1 / kDiag}, 10, false, 0, {}}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace physics_test
