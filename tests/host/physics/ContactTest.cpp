/*
 * Drives bodies into each other in small worlds and checks what the contacts do to them and which
 * collision events come out. A test builds its bodies with the helpers, gives them a velocity or
 * force, steps by kDt and then reads pose, velocity and shape separation. Events belong to the
 * latest step only, so they are gathered after each one. Parameterised tables run the same
 * collision with different shapes, masses, speeds and body types, and the last tests cover how
 * each body type answers to velocities, forces and impulses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Helpers.h"
#include "host/physics/World.h"

namespace physics_test {
namespace {

constexpr float kDt = 0.02f;

// Distance between the surfaces as the colliders stand now, negative when they overlap. The tests
// allow 1 mm of overlap for bodies at rest.
float gap(const World& w, ColliderId a, ColliderId b) {
    return collide(w.colliderShape(a), w.colliderShape(b)).separation;
}

// A 1 m ball rolled into a wall by a steady force.
class WallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The wall's near face is at x = -0.5 and the ball's front at -1.5, so there is 1 m to
        // roll.
        addBody(w, body(BodyType::Static, 0, 0), box(0.5f, 5), &wall);
        ball = addBody(w, body(BodyType::Dynamic, -2, 0), circle(0.5f), &ballShape);
    }
    // A force lasts a single step, so it is added anew before each one. With a mass of 1 the
    // default adds 50 * 0.02 = 1 m/s per step, which brings the ball to the wall in about ten
    // steps.
    int pushSteps(int steps, float force = 50) {
        int events = 0;
        for (int i = 0; i < steps; ++i) {
            w.addForce(ball, force, 0);
            w.step(kDt);
            events += int(w.collisionEvents().size());
        }
        return events;
    }
    World w;
    BodyId ball = 0;
    ColliderId wall = 0, ballShape = 0;
};

TEST_F(WallFixture, CollisionReportedOnceWhileResting) {
    Vec2 before;
    int events = 0;
    for (int i = 0; i < 60; ++i) {
        // Taken before the step because the solver removes the speed on impact. The event reports
        // the closing speed with this step's force already added, hence the extra 50 * kDt below.
        before = w.velocity(ball);
        w.addForce(ball, 50, 0);
        w.step(kDt);
        for (const CollisionEvent& e : w.collisionEvents()) {
            ++events;
            EXPECT_EQ(e.a, wall);
            EXPECT_EQ(e.b, ballShape);
            EXPECT_EQ(e.bodyB, ball);
            EXPECT_FLOAT_EQ(e.normalX, -1);  // from the wall toward the ball
            EXPECT_NEAR(e.pointX, -0.5f, 0.1f);
            EXPECT_NEAR(e.relativeSpeed, before.x + 50 * kDt, 1e-3f);
        }
    }
    EXPECT_EQ(events, 1);
    EXPECT_GT(gap(w, wall, ballShape), -1e-3f);
    EXPECT_NEAR(w.velocity(ball).x, 0, 1e-4f);
}

TEST_F(WallFixture, ReportedAgainOnlyAfterPartingBeyondTheMargin) {
    EXPECT_EQ(pushSteps(40), 1);
    // Backed off by less than the contact margin: still the same contact.
    Pose p = w.pose(ball);
    // Only 4 mm back, so the pair stays within the margin and the following push must not raise a
    // new event.
    w.setPose(ball, p.x - 0.004f, 0, 0, 0);
    w.step(kDt);
    EXPECT_EQ(pushSteps(20), 0);
    // Parted for real, then back again.
    w.setPose(ball, -3, 0, 0, 0);
    // The old velocity is cleared, and a step is run without force, so that the world sees the
    // pair apart before the next push.
    w.setVelocity(ball, 0, 0);
    w.step(kDt);
    EXPECT_TRUE(w.collisionEvents().empty());
    EXPECT_EQ(pushSteps(60), 1);
}

TEST_F(WallFixture, DisablingEndsTheContact) {
    EXPECT_EQ(pushSteps(40), 1);
    w.setColliderEnabled(ballShape, false);
    // The contact is dropped by a step taken while the collider is off. The ball has not moved
    // away, so the new event comes from enabling alone.
    w.step(kDt);
    w.setColliderEnabled(ballShape, true);
    EXPECT_EQ(pushSteps(5), 1);
}

// Speeds and travel are measured along z, the driving direction, and both limits are inclusive.
// The name also becomes the test's name.
struct PushCase {
    std::string name;
    BodyType type;
    ShapeDesc shape;
    float z, mass;
    float minTruckSpeed, maxTruckSpeed;
    float minTargetTravel, maxTargetTravel;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class TruckPush : public ::testing::TestWithParam<PushCase> {};

// An 8 t truck at 5 m/s drives straight into something for one second.
TEST_P(TruckPush, LightThingsAreShovedHeavyOnesSlowOrStopIt) {
    const PushCase& c = GetParam();
    World w;
    ColliderId truckShape, targetShape;
    BodyId truck = addBody(w, body(BodyType::Dynamic, 0, 0, 0, 8000), box(1, 2.5f), &truckShape);
    BodyId target = addBody(w, body(c.type, 0, c.z, 0, c.mass), c.shape, &targetShape);
    w.setVelocity(truck, 0, 5);
    int events = 0;
    for (int i = 0; i < 50; ++i) {
        w.step(kDt);
        events += int(w.collisionEvents().size());
        // The cone and the cars start 0.3 m ahead of the bumper and the truck covers 0.1 m a step,
        // so they are met around the third step. The first steps are left out to give the solver
        // time to push the shapes apart.
        if (i >= 5) {
            ASSERT_GT(gap(w, truckShape, targetShape), -0.05f) << "still sunk in after step " << i;
        }
    }
    EXPECT_EQ(events, 1);
    float speed = w.velocity(truck).z;
    EXPECT_GE(speed, c.minTruckSpeed);
    EXPECT_LE(speed, c.maxTruckSpeed);
    float travel = w.pose(target).z - c.z;
    EXPECT_GE(travel, c.minTargetTravel);
    EXPECT_LE(travel, c.maxTargetTravel);
    EXPECT_GT(gap(w, truckShape, targetShape), -1e-3f);
    EXPECT_NEAR(w.pose(truck).x, 0, 1e-3f) << "a head-on push stays straight";
}

// Momentum gives the limits: the 5 kg cone leaves 5 * 8000 / 8005, about 4.997 m/s, and two equal
// masses share 2.5 m/s. The static and kinematic rows have a mass of 1 yet must stop the truck
// without moving at all, so their mass plays no part.
INSTANTIATE_TEST_SUITE_P(
    Table, TruckPush,
    ::testing::Values(
        // The cone ends up riding ahead of the bumper.
        PushCase{"LightCone", BodyType::Dynamic, circle(0.2f), 3, 5, 4.99f, 5.0f, 1.5f, 5},
        // Equal masses share the momentum.
        PushCase{"HeavyParkedCar", BodyType::Dynamic, box(1, 2.2f), 5, 8000, 2.3f, 2.7f, 1.0f, 3},
        PushCase{"StaticWall", BodyType::Static, box(5, 0.5f), 4, 1, -0.01f, 0.01f, 0, 0},
        PushCase{"KinematicCar", BodyType::Kinematic, box(1, 2.2f), 5, 1, -0.01f, 0.01f, 0, 0}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return info.param.name; });

struct TunnelCase {
    std::string name;
    ShapeDesc shape;
    float yaw;
    float speed;
};

void PrintTo(const TunnelCase& c, std::ostream* os) { *os << c.name; }

class NoTunnelling : public ::testing::TestWithParam<TunnelCase> {};

// A 0.1 m thick barrier across the road 10 m ahead; the body must end up on the near side.
TEST_P(NoTunnelling, FastBodyStopsAtThinBarrier) {
    const TunnelCase& c = GetParam();
    World w;
    ColliderId barrier, mover;
    addBody(w, body(BodyType::Static, 0, 10), box(6, 0.05f), &barrier);
    BodyId b = addBody(w, body(BodyType::Dynamic, 0, 0, c.yaw, 8000), c.shape, &mover);
    w.setVelocity(b, 0, c.speed);
    int events = 0;
    for (int i = 0; i < 100; ++i) {
        w.step(kDt);
        events += int(w.collisionEvents().size());
        // Checked after every step, so a body that passed through and later came back would still
        // be caught.
        ASSERT_LT(w.pose(b).z, 10) << "passed the barrier on step " << i;
    }
    // A truck striking at an angle spins on its corner and may strike again with the other one.
    EXPECT_GE(events, 1);
    EXPECT_GT(gap(w, barrier, mover), -1e-3f);
    EXPECT_LT(w.velocity(b).z, 0.01f);
}

// At 30 m/s a body covers 0.6 m in a step and at 90 m/s 1.8 m, many times the barrier's thickness.
// Testing for overlap only at the end of each step could miss it entirely.
INSTANTIATE_TEST_SUITE_P(
    Table, NoTunnelling,
    ::testing::Values(TunnelCase{"TruckHeadOn", box(1, 2.5f), 0, 30}, TunnelCase{"TruckSideways", box(1, 2.5f), 90, 30},
                      TunnelCase{"TruckAtAnAngle", box(1, 2.5f), 35, 30}, TunnelCase{"TruckFlatOut", box(1, 2.5f), 0, 90},
                      TunnelCase{"Cone", circle(0.15f), 0, 30}, TunnelCase{"Pedestrian", capsule(0.25f, 0.1f), 90, 30},
                      TunnelCase{"ThinPlank", box(0.5f, 0.02f), 0, 60}),
    [](const ::testing::TestParamInfo<TunnelCase>& info) { return info.param.name; });

// The cone starts with its front at 9.8 + 0.15 = 9.95, exactly on the barrier's near face.
// Launched at 40 m/s it would move 0.8 m in one step, so the sweep must also stop a body that is
// already touching.
TEST(FastBody, RestingAgainstAWallCannotBeLaunchedThroughIt) {
    World w;
    ColliderId barrier;
    addBody(w, body(BodyType::Static, 0, 10), box(6, 0.05f), &barrier);
    ColliderId cone;
    BodyId b = addBody(w, body(BodyType::Dynamic, 0, 9.8f), circle(0.15f), &cone);
    w.setVelocity(b, 0, 1);
    for (int i = 0; i < 10; ++i) w.step(kDt);
    ASSERT_GT(gap(w, barrier, cone), -1e-3f);
    w.setVelocity(b, 0, 40);
    for (int i = 0; i < 10; ++i) w.step(kDt);
    EXPECT_LT(w.pose(b).z, 10);
}

// Velocity and spin are cleared by the switch rather than carried over, so the pose must stay
// exactly equal, not merely close.
TEST(Kinematic, SwitchingStopsTheBodyAtOnce) {
    World w;
    BodyId b = addBody(w, body(BodyType::Dynamic, 0, 0), box(1, 1));
    w.setVelocity(b, 5, 2);
    w.setAngularVelocity(b, 90);
    w.step(kDt);
    w.setBodyType(b, BodyType::Kinematic);
    EXPECT_EQ(w.velocity(b), (Vec2{0, 0}));
    EXPECT_EQ(w.angularVelocity(b), 0);
    Pose before = w.pose(b);
    for (int i = 0; i < 5; ++i) w.step(kDt);
    Pose after = w.pose(b);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.z, before.z);
    EXPECT_EQ(after.yaw, before.yaw);
}

TEST(Kinematic, MovesByItsOwnVelocityAndIsNotPushed) {
    World w;
    ColliderId carShape, truckShape;
    BodyId car = addBody(w, body(BodyType::Kinematic, 0, 0), box(1, 2), &carShape);
    BodyId truck = addBody(w, body(BodyType::Dynamic, 0, -6, 0, 10000), box(1, 2.5f), &truckShape);
    w.setVelocity(car, 0, 2);
    w.setVelocity(truck, 0, 10);
    // Neither of these may have an effect on a kinematic body, which is why x is compared exactly
    // with 0 below.
    w.addImpulse(car, 1000, 0);
    w.addForce(car, 1000, 0);
    for (int i = 1; i <= 50; ++i) {
        w.step(kDt);
        EXPECT_NEAR(w.pose(car).z, 2 * kDt * float(i), 1e-4f);
        EXPECT_EQ(w.pose(car).x, 0);
    }
    // The truck caught up and now follows at the car's pace.
    EXPECT_NEAR(w.velocity(truck).z, 2, 0.05f);
    EXPECT_GT(gap(w, carShape, truckShape), -1e-3f);
}

TEST(Static, NeitherVelocityNorContactsMoveIt) {
    World w;
    BodyId wall = addBody(w, body(BodyType::Static, 0, 0), box(2, 0.5f));
    BodyId ball = addBody(w, body(BodyType::Dynamic, 0, -2), circle(0.5f));
    // A velocity given to a static body is ignored and reads back as zero.
    w.setVelocity(wall, 3, 3);
    w.setVelocity(ball, 0, 20);
    for (int i = 0; i < 20; ++i) w.step(kDt);
    EXPECT_EQ(w.pose(wall).x, 0);
    EXPECT_EQ(w.pose(wall).z, 0);
    EXPECT_EQ(w.velocity(wall), (Vec2{0, 0}));
}

TEST(Dynamic, ForcesImpulsesAndDamping) {
    World w;
    // Mass 4 and no collider: the impulse of 8 gives 2 m/s at once, while the force of 200 waits
    // for the step and gives 50 * 0.02 = 1 m/s.
    BodyId b = w.createBody(body(BodyType::Dynamic, 0, 0, 0, 4));
    w.addImpulse(b, 8, 0);
    EXPECT_FLOAT_EQ(w.velocity(b).x, 2);
    w.addForce(b, 0, 200);  // 50 m/s^2 for one step
    w.step(kDt);
    EXPECT_FLOAT_EQ(w.velocity(b).z, 1);
    EXPECT_FLOAT_EQ(w.pose(b).x, 2 * kDt);
    w.step(kDt);
    EXPECT_FLOAT_EQ(w.velocity(b).z, 1) << "a force lasts one step";
    w.setDamping(b, 5, 0);
    // Two seconds at a damping of 5 shrink the speed by roughly e^-10, far below the limit.
    for (int i = 0; i < 100; ++i) w.step(kDt);
    EXPECT_LT(w.velocity(b).x, 0.02f);
}

struct SpinCase {
    std::string name;
    bool freeze;
    bool turns;
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class OffCentreHit : public ::testing::TestWithParam<SpinCase> {};

TEST_P(OffCentreHit, TurnsTheBodyUnlessRotationIsFrozen) {
    const SpinCase& c = GetParam();
    World w;
    BodyDesc car = body(BodyType::Dynamic, 0, 0, 0, 1000);
    car.freezeRotation = c.freeze;
    BodyId b = addBody(w, car, box(1, 2.2f));
    // A heavy ball strikes the car's rear corner side-on.
    BodyId ball = addBody(w, body(BodyType::Dynamic, -3, -1.8f, 0, 2000), circle(0.3f));
    w.setVelocity(ball, 10, 0);
    for (int i = 0; i < 30; ++i) w.step(kDt);
    // The ball hits 1.8 m behind the car's centre, so a free car must turn by more than one
    // degree. The comparison with `turns` also fails a frozen car that does turn.
    EXPECT_EQ(std::fabs(w.pose(b).yaw) > 1, c.turns) << "yaw " << w.pose(b).yaw;
    EXPECT_GT(w.pose(b).x, 0.1f) << "the car is shoved either way";
}

INSTANTIATE_TEST_SUITE_P(Table, OffCentreHit,
                         ::testing::Values(SpinCase{"Free", false, true}, SpinCase{"Frozen", true, false}),
                         [](const ::testing::TestParamInfo<SpinCase>& info) { return info.param.name; });

}  // namespace
}  // namespace physics_test
