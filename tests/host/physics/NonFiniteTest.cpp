// Values the physics cannot file (not finite, or beyond any level) are refused instead of
// turning into NaN poses and undefined grid cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Helpers.h"

namespace {

using namespace physics_test;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

// Every setter and both shape calls get each bad value while the body sits at a good pose, and a
// step follows, so a value that slipped in would surface as a non-finite pose, velocity or mass.
TEST(PhysicsInput, NonFinitePosesVelocitiesAndShapesAreRefused) {
    World world;
    BodyDesc d;
    d.x = 3;
    d.z = 4;
    const BodyId body = world.createBody(d);
    const ColliderId shaped = world.addCollider(body, box(1, 1));
    ASSERT_NE(shaped, kNoCollider);
    const BodyId other = world.createBody(BodyDesc{});
    world.addCollider(other, circle(0.5f));

    // 1e30f and the largest float are finite, so an isfinite test alone would let them through; it
    // takes a range limit to refuse them along with the infinities and NaN.
    const float bad[] = {kInf, -kInf, kNaN, 1e30f, std::numeric_limits<float>::max()};
    for (float v : bad) {
        SCOPED_TRACE(v);
        world.setPose(body, v, 0, 0, 0);
        world.setPose(body, 3, v, 4, 0);
        world.setPose(body, 3, 0, 4, v);
        world.setVelocity(body, v, 0);
        world.setAngularVelocity(body, v);
        world.addForce(body, 0, v);
        world.addImpulse(body, v, 0);
        world.setMass(body, v);
        world.setDamping(body, v, v);
        EXPECT_EQ(world.addCollider(body, box(v, 1)), kNoCollider);
        ShapeDesc offset = circle(1);
        offset.offsetX = v;
        EXPECT_EQ(world.addCollider(body, offset), kNoCollider);
        // Reshaping a collider in place (a moving part) follows the same rule.
        world.setColliderShape(shaped, offset);
        // The refused shape is a circle with a bad offset. The collider must keep its whole old
        // description, the box of half width 1 at offset 0.
        EXPECT_EQ(world.colliderDesc(shaped).offsetX, 0.0f);
        EXPECT_EQ(world.colliderDesc(shaped).halfX, 1.0f);
        world.step(0.02f);
        const Pose p = world.pose(body);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z) && std::isfinite(p.yaw));
        EXPECT_TRUE(std::isfinite(world.velocity(body).x));
        EXPECT_TRUE(std::isfinite(world.mass(body)));
    }
    // The first box and the other body's circle remain; ten refused addCollider calls over five
    // passes left nothing behind.
    EXPECT_EQ(world.colliderCount(), 2u);

    BodyDesc far;
    far.x = kNaN;
    far.z = 1e20f;
    // A bad position does not stop creation: the body exists, but stands at 0, 0.
    const BodyId placed = world.createBody(far);
    EXPECT_EQ(world.pose(placed).x, 0.0f);
    EXPECT_EQ(world.pose(placed).z, 0.0f);
}

}  // namespace
